#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace kr {

class connection_opener;
class http_routes;

// An HTTP/1.1 server on Boost.Beast: accepts connections on one address and hands their requests to
// http_routes. A fixed number of threads, all started at once, each runs an event loop of its own; a
// connection is given to one of them in turn and stays there. Reads are asynchronous, so waiting for bytes
// costs a thread nothing: idle, slow and trickling clients never hold a thread that another client needs.
// The routes' work (which may block, for the database) runs on the connection's thread, so `threads` is
// also the number of requests worked on at once.
//
// Every request must arrive whole (header and body) within request_timeout of its first byte; an idle
// connection is closed after keep_alive (the first request of a connection gets request_timeout). Headers
// over header_bytes in all (the request line included) or more than header_fields lines are refused with
// 431, a body over max_body_bytes however it is framed with 413, a request that wants a body but gives
// no Content-Length and is not chunked with 411, two different Content-Lengths and other broken framing
// with 400. Every answer with a status of 400 or more closes the connection: nothing after a refusal is
// read as a request. Pipelined requests are answered in order, one at a time.
//
// With an opener (http_connection.h) the connections are its, HTTPS say (tls_connections.h): a TLS
// handshake must be done within request_timeout of the connection, and a client that does not finish it
// (one that speaks plain HTTP, say) loses its connection and nothing else.
//
// An answer with a stream (http_stream_answer) keeps its connection open, sends what the routes give it
// and closes when the client leaves, falls stream_buffer_bytes behind, or the routes finish it.
class http_listener {
  public:
    struct settings {
        std::string address = "127.0.0.1";
        // 0 picks a free port.
        int port = 0;
        // Requests worked on at once (the worker threads).
        int threads = 64;
        std::size_t max_body_bytes = std::size_t{16} << 20;
        std::size_t header_bytes = std::size_t{16} << 10;
        std::size_t header_fields = 100;
        std::chrono::milliseconds request_timeout{5000};
        std::chrono::milliseconds keep_alive{2000};
        // Sending an answer may take this long, and one more second for each MiB of it.
        std::chrono::milliseconds write_timeout{5000};
        // An event stream's client may leave this much unread (queued here, beyond what its socket holds)
        // before it is dropped.
        std::size_t stream_buffer_bytes = std::size_t{1} << 20;
        // Serves each connection; nullptr: plain HTTP.
        std::shared_ptr<connection_opener> opener = {};
    };

    // Binds and starts serving; nullptr with error when the address cannot be had.
    static std::unique_ptr<http_listener> start(const settings& config, http_routes& routes,
                                                std::string& error);
    // Stops at once: waits for the requests being worked on, drops every other connection.
    ~http_listener();
    http_listener(const http_listener&) = delete;
    http_listener& operator=(const http_listener&) = delete;

    int port() const;

  private:
    struct parts;
    explicit http_listener(std::unique_ptr<parts> p);
    std::unique_ptr<parts> parts_;
};

} // namespace kr
