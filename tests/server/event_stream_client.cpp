#include "tests/server/event_stream_client.h"

#include "tests/server/raw_http.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace kr::testing {

event_stream_client::event_stream_client(int port, const std::string& target, int receive_buffer) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receive_buffer > 0) {
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close();
        return;
    }
    std::string request =
        "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
    if (::send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        close();
    }
}

event_stream_client::~event_stream_client() {
    close();
}

void event_stream_client::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool event_stream_client::fill(std::chrono::steady_clock::time_point until) {
    if (fd_ < 0 || eof_) {
        return false;
    }
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
        return false;
    }
    char chunk[65536];
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) {
        eof_ = true;
        return false;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

const std::string& event_stream_client::header() {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (header_.empty()) {
        std::size_t end = buffer_.find("\r\n\r\n");
        if (end != std::string::npos) {
            header_ = buffer_.substr(0, end + 4);
            buffer_.erase(0, end + 4);
            break;
        }
        if (!fill(until)) {
            break;
        }
    }
    return header_;
}

bool event_stream_client::next(stream_event_text& event, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    if (header().empty()) {
        return false;
    }
    for (;;) {
        std::size_t end = buffer_.find("\n\n");
        if (end != std::string::npos) {
            std::string text = buffer_.substr(0, end + 1);
            buffer_.erase(0, end + 2);
            event = {};
            std::size_t at = 0;
            while (at < text.size()) {
                std::size_t line_end = text.find('\n', at);
                std::string line = text.substr(at, line_end - at);
                at = line_end + 1;
                if (line.rfind("event: ", 0) == 0) {
                    event.name = line.substr(7);
                } else if (line.rfind("data: ", 0) == 0) {
                    event.data = line.substr(6);
                }
            }
            return true;
        }
        if (!fill(until)) {
            return false;
        }
    }
}

bool event_stream_client::next_change(stream_event_text& event, std::chrono::milliseconds limit) {
    while (next(event, limit)) {
        if (event.name != "keep-alive") {
            return true;
        }
    }
    return false;
}

bool event_stream_client::closed_by_server(std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    buffer_.clear();
    while (fill(until)) {
        buffer_.clear();
    }
    return eof_;
}

} // namespace kr::testing
