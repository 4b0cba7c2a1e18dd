#pragma once

#include "platform/scene/answer.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kr {

// HTTP GET and PUT for the game's frame loop. Transfers run on a worker thread of the client's own, which
// (with curl's set-up) starts with the first request, so a game that sends none spends nothing on it;
// their results wait there until the main loop calls poll(), which runs the callbacks on the main thread,
// in the order the requests finished. Nothing here blocks: get() and put() only queue the request.
//
//     http_client http;
//     http.get(base + table + "/" + percent_encode_segment(name) + ".json",
//              [](int status, std::string body) { /* 2xx: body is the answer */ },
//              [](std::string error) { /* network failure or non-2xx */ });
//     ...
//     http.poll();   // once per frame
//
// Answers: a 2xx status calls on_done with the status and the body. Every other status calls on_fail,
// because the game treats any error status as a failed request; the text then names the status and, when
// the body is a JSON object with an "error" member (as the score server and Firebase send), its message:
// "HTTP 400: Invalid path: Invalid token in path". A network failure calls on_fail with curl's message.
// Every request ends in exactly one of the two callbacks, always from inside poll().
//
// A body handed to on_done has room for the JSON reader's padding, so read_json(std::move(body)) reads it
// without a copy.
//
// A routine awaits the same answers (answer.h): `http_result r = co_await http.get(url);` goes on in the
// poll() that has the answer; `co_await http.send(method, url, body, header_lines)` hands over the answer
// of any status with its ETag, as send() with handlers does. Dropping that answer before it comes (the
// routine stops with its component) abandons the request: its transfer is taken off the connection and
// nothing of it runs later.
//
// Requests have no time limit of their own (callers keep their own watch). Destroying the client abandons
// requests still in flight: their callbacks never run, and the destructor only waits for the worker to
// close its connections. Do not destroy the client from inside one of its callbacks. HTTPS checks
// certificates against the system's authorities; only http and https addresses are fetched, and redirects are
// not followed.

// How an awaited request ended. A 2xx answer is ok. Any other answer keeps its status, body and ETag, and
// error names the status as on_fail tells it; a network failure has status 0 and curl's message.
struct http_result {
    bool ok = false;
    int status = 0;
    std::string body;
    // The value of the answer's ETag header, "" when it has none.
    std::string etag;
    std::string error;
};

// One piece of a streamed answer (http_client::stream): the bytes of the body that came since the last
// piece, or its end. ended says the stream is over and error why: the server closed it, the network
// failed, or the answer was no event stream (another status, another content type: a server that does not
// stream).
struct http_piece {
    bool ended = false;
    std::string data;
    std::string error;
};

class http_client;

// An answer that stays open (text/event-stream), read piece by piece in a routine:
//
//     std::unique_ptr<http_stream_reader> s = http->stream(url, {"Accept: text/event-stream"});
//     for (;;) {
//         http_piece p = co_await s->next();   // goes on in the poll() that brings bytes
//         if (p.ended) { break; }
//         ... p.data ...
//     }
//
// Destroying the reader (the routine stops with its component) abandons the request. Until the answer's
// first bytes come, the stream counts as a request in flight (pending()); once it is open it does not.
class http_stream_reader {
  public:
    ~http_stream_reader();
    http_stream_reader(const http_stream_reader&) = delete;
    http_stream_reader& operator=(const http_stream_reader&) = delete;

    // What came since the last call, at once when something has; otherwise the next piece when it comes.
    // One call at a time.
    answer<http_piece> next();

  private:
    friend class http_client;
    http_stream_reader(http_client& client, std::uint64_t id) : client_(client), id_(id) {}
    http_client& client_;
    std::uint64_t id_;
};

class http_client {
  public:
    using done_handler = std::function<void(int status, std::string body)>;
    using fail_handler = std::function<void(std::string error)>;

    // An answer of any status, with the value of its ETag header ("" when it has none).
    struct response {
        int status = 0;
        std::string body;
        std::string etag;
    };
    using answer_handler = std::function<void(response)>;

    struct options {
        // A larger answer fails instead of filling memory (a high-score table of a million records is
        // about 50 MB).
        std::size_t max_response_bytes = std::size_t{512} << 20;
    };

    http_client();
    explicit http_client(options opts);
    ~http_client();
    http_client(const http_client&) = delete;
    http_client& operator=(const http_client&) = delete;

    void get(std::string url, done_handler on_done, fail_handler on_fail);
    // Sends json_body with the content type application/json.
    void put(std::string url, std::string json_body, done_handler on_done, fail_handler on_fail);
    // A GET or PUT with extra header lines ("if-match: ...") whose answer is handed over whatever its
    // status (a 412 of a conditional write carries the current value): on_fail runs only for a network
    // failure or an answer that is too large.
    //
    //     http.send("GET", url, {}, {"X-Firebase-ETag: true"},
    //               [](http_client::response a) { /* a.status, a.body, a.etag */ }, on_fail);
    void send(std::string method, std::string url, std::string body, std::vector<std::string> header_lines,
              answer_handler on_answer, fail_handler on_fail);

    // The same requests, for a routine to await.
    answer<http_result> get(std::string url);
    answer<http_result> put(std::string url, std::string json_body);
    answer<http_result> send(std::string method, std::string url, std::string body,
                             std::vector<std::string> header_lines);

    // A GET whose answer is read as it comes (see http_stream_reader). An answer that is not 2xx with the
    // content type text/event-stream ends the stream at once.
    std::unique_ptr<http_stream_reader> stream(std::string url, std::vector<std::string> header_lines);

    // Runs the callbacks of every request that has finished since the last call. Main thread only; the
    // callbacks may start new requests.
    void poll();

    // Requests whose callback has not run yet, and streams whose answer has not begun.
    std::size_t pending() const { return handlers_.size() + streams_not_begun_; }

    // Blocks until a request has finished or a stream has brought bytes, waiting for poll(), or until
    // `limit` has passed; true when one waits. For a headless run's explicit wait for the network: frames
    // themselves never wait.
    bool wait_for_answer(std::chrono::milliseconds limit);

    struct worker;

  private:
    friend class http_stream_reader;
    struct handlers {
        answer_handler on_answer;
        fail_handler on_fail;
    };
    // A stream's side on the main thread: what came and was not taken yet, and the routine waiting.
    struct stream_state {
        std::string data;
        bool begun = false;
        bool ended = false;
        std::string error;
        std::optional<answer_source<http_piece>> waiting;
    };
    // Hands a stream's news to the routine waiting for it.
    void give_piece(stream_state& s);
    void end_stream(std::uint64_t id);
    std::uint64_t start(std::string method, std::string url, std::string body,
                        std::vector<std::string> header_lines, answer_handler on_answer,
                        fail_handler on_fail);
    // Forgets a request and takes its transfer off the connection.
    void abandon(std::uint64_t id);

    // The worker, started when the first request comes.
    worker& running();

    std::size_t max_response_bytes_;
    std::unique_ptr<worker> worker_;
    std::unordered_map<std::uint64_t, handlers> handlers_;
    std::unordered_map<std::uint64_t, stream_state> streams_;
    std::size_t streams_not_begun_ = 0;
    std::uint64_t next_id_ = 1;
};

} // namespace kr
