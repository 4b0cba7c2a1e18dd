#pragma once

#include <chrono>
#include <string>

namespace kr::testing {

// One event of a REST stream, as read off the wire.
struct stream_event_text {
    std::string name;
    std::string data;
};

// A client of a REST stream on 127.0.0.1: sends the GET with Accept: text/event-stream and reads the
// answer's header, then its events one by one.
class event_stream_client {
  public:
    // receive_buffer > 0 makes the socket's receive buffer that small (a client that reads slowly).
    event_stream_client(int port, const std::string& target, int receive_buffer = 0);
    ~event_stream_client();
    event_stream_client(const event_stream_client&) = delete;
    event_stream_client& operator=(const event_stream_client&) = delete;

    // The answer's status line and header, once next() or header() has read them; "" when none came.
    const std::string& header();
    // The next event, waiting at most `limit` for it (a guard against a hang, not a measure); false
    // when none came before that or the server closed the stream.
    bool next(stream_event_text& event, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The next event that is not a keep-alive.
    bool next_change(stream_event_text& event, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Reads what is left until the server closes the connection; false when it is still open after limit.
    bool closed_by_server(std::chrono::milliseconds limit = std::chrono::seconds(20));
    void close();

  private:
    bool fill(std::chrono::steady_clock::time_point until);
    int fd_ = -1;
    bool eof_ = false;
    std::string buffer_;
    std::string header_;
};

} // namespace kr::testing
