#pragma once

#include "platform/net/http_client.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kr {

// One request as the client hands it to its transport.
struct http_request {
    std::uint64_t id = 0;
    std::string method;
    std::string url;
    std::string body;
    std::vector<std::string> header_lines;
    // A stream: its bytes are handed over as they come (take_pieces), and only an event stream's are taken.
    bool stream = false;
};

// What came of it: an answer of any status, or a failure that `error` names (no answer, or one too large).
// A body has room for the JSON reader's padding. For a stream it is its end: `error` says why, or is empty
// when the server closed it.
struct http_outcome {
    std::uint64_t id = 0;
    int status = 0;
    std::string body;
    std::string etag;
    std::string error;
};

// Bytes of a stream's body that came since the last take_pieces().
struct http_stream_bytes {
    std::uint64_t id = 0;
    std::string data;
};

// The transport behind the client: libcurl on a thread of its own on the desktop, the browser's fetch in
// the web build. The client calls it from the main thread only.
struct http_client::worker {
    virtual ~worker() = default;
    virtual void submit(http_request request) = 0;
    // Forgets a request: its outcome never comes.
    virtual void drop(std::uint64_t id) = 0;
    // Blocks until an outcome or a stream's bytes wait to be taken, or until `limit` has passed; true when
    // one does.
    virtual bool wait_finished(std::chrono::milliseconds limit) = 0;
    virtual std::vector<http_outcome> take_finished() = 0;
    virtual std::vector<http_stream_bytes> take_pieces() = 0;
};

std::unique_ptr<http_client::worker> make_http_worker(std::size_t max_response_bytes);

} // namespace kr
