#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kr {

// What the HTTP layer (http_listener) knows of a request once its header has arrived.
struct http_head {
    std::string_view method;
    std::string_view target;
    // The header fields the routes look at; empty when the request has none.
    std::string_view if_match;
    std::string_view if_none_match;
    std::string_view firebase_etag;
    std::string_view method_override;
    std::string_view request_headers;
    std::string_view accept_encoding;
    std::string_view accept;
    std::string_view host;
};

// The sending side of an answer that stays open (an event stream): text given to send() goes out in
// order, from any thread. The connection holds at most a bounded amount that the client has not taken
// yet; a client that falls further behind is dropped.
class http_stream {
  public:
    virtual ~http_stream() = default;
    // False when the stream has ended (the client left, was dropped, or finish() was called): the text
    // is not sent.
    virtual bool send(std::string text) = 0;
    // Ends the stream once what is queued has gone.
    virtual void finish() = 0;
    virtual bool open() const = 0;
};

// An answer whose body is a stream: sent with the answer's status and fields and no length, the body
// ending when the connection closes.
struct http_stream_answer {
    // Called once the header has been queued, on the connection's thread.
    std::function<void(std::shared_ptr<http_stream>)> opened;
    // Sent whenever nothing else has been sent for keep_alive.
    std::string keep_alive_text;
    std::chrono::milliseconds keep_alive{30000};
};

struct http_answer {
    int status = 200;
    std::string body;
    // Header lines besides Content-Length and Connection, e.g. {"Content-Type", "application/json"}.
    std::vector<std::pair<std::string, std::string>> fields;
    // Set: the body is a stream (fields and status still apply).
    std::shared_ptr<http_stream_answer> stream;
};

// What a server built on http_listener answers. Each call runs on one of the listener's threads and may
// block (for the database); the listener has as many threads as requests may be worked on at once.
class http_routes {
  public:
    virtual ~http_routes() = default;

    // A request's header has arrived (HEAD comes as itself: the listener sends the answer's header and
    // Content-Length without its body). An answer given here is sent without the body being read (and, when
    // the request has one, the connection is closed); std::nullopt asks for the body, which then goes to
    // answer_body().
    virtual std::optional<http_answer> answer_head(const http_head& head) = 0;
    virtual http_answer answer_body(const http_head& head, std::string body) = 0;
    // The answer to a request the listener refuses itself (it breaks HTTP or the limits), with the status
    // and a message for the client.
    virtual http_answer refusal(int status, std::string_view message) = 0;
    // Called once for each answer sent. head is null when the request could not be read as far as its
    // method and target; took is how long the request was in the server since its header arrived.
    virtual void answered(const http_head* head, int status,
                          std::optional<std::chrono::nanoseconds> took) = 0;
};

} // namespace kr
