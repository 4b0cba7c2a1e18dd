#include "tests/server/raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace kr::testing {

int connect_local(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {

bool send_all(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// The answer at the front of text and where it ends, or npos when text holds no whole answer. An answer
// without a Content-Length runs to the end of the connection: closed says whether text reaches it.
std::size_t take_answer(std::string_view text, bool closed, raw_answer& answer) {
    std::size_t header_end = text.find("\r\n\r\n");
    if (text.rfind("HTTP/1.1 ", 0) != 0 || header_end == std::string::npos) {
        return std::string::npos;
    }
    std::size_t length = text.size() - header_end - 4;
    std::size_t at = text.find("Content-Length: ");
    if (at != std::string::npos && at < header_end) {
        length = std::strtoul(text.data() + at + 16, nullptr, 10);
    } else if (!closed) {
        return std::string::npos;
    }
    if (text.size() < header_end + 4 + length) {
        return std::string::npos;
    }
    answer.status = std::atoi(text.data() + 9);
    answer.headers = std::string(text.substr(0, header_end));
    answer.body = std::string(text.substr(header_end + 4, length));
    return header_end + 4 + length;
}

// Reads until the server closes the connection, 30 s pass, or enough(text) holds.
std::string receive(int fd, const std::function<bool(const std::string&)>& enough) {
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buffer[65536];
    while (!enough(text)) {
        pollfd p{fd, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline || ::poll(&p, 1, 1000) < 0) {
            break;
        }
        if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
            continue;
        }
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

} // namespace

raw_answer send_raw(int port, const std::string& request) {
    raw_answer answer;
    int fd = connect_local(port);
    if (fd < 0) {
        return answer;
    }
    send_all(fd, request);
    std::string text = receive(fd, [](const std::string& so_far) {
        raw_answer first;
        return take_answer(so_far, false, first) != std::string::npos;
    });
    ::close(fd);
    if (take_answer(text, true, answer) == std::string::npos) {
        // A partial answer: keep what came, for the test's message.
        std::size_t header_end = text.find("\r\n\r\n");
        if (text.rfind("HTTP/1.1 ", 0) == 0 && header_end != std::string::npos) {
            answer.status = std::atoi(text.c_str() + 9);
            answer.headers = text.substr(0, header_end);
            answer.body = text.substr(header_end + 4);
        }
    }
    return answer;
}

std::vector<raw_answer> send_pipelined(int port, const std::string& requests) {
    int fd = connect_local(port);
    if (fd < 0) {
        return {};
    }
    send_all(fd, requests);
    std::string text = receive(fd, [](const std::string&) { return false; });
    ::close(fd);
    return split_answers(text);
}

std::vector<raw_answer> split_answers(const std::string& text) {
    std::vector<raw_answer> answers;
    std::string_view rest = text;
    raw_answer answer;
    for (std::size_t used = 0; (used = take_answer(rest, true, answer)) != std::string::npos;
         rest.remove_prefix(used)) {
        answers.push_back(answer);
    }
    return answers;
}

raw_answer http(int port, const std::string& method, const std::string& target, const std::string& body) {
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!body.empty() || method == "PUT") {
        request +=
            "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    }
    request += "\r\n" + body;
    return send_raw(port, request);
}

} // namespace kr::testing
