// Raw bytes sent to the score server as one client's whole connection. The server runs once per process
// on 127.0.0.1, through its public interface only, so the target holds whatever HTTP layer serves it.
// After each input the server must still answer: a normal client then stores a value and reads it back.
#include "fuzz/fuzz_check.h"
#include "server/score_server.h"
#include "tests/server/raw_http.h"
#include "tests/support/temp_folder.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// How long the server may keep a connection whose client has sent everything and closed its side.
constexpr auto closing_time = std::chrono::seconds(10);

struct running_server {
    kr::testing::temp_folder folder;
    std::unique_ptr<kr::score_server> server;

    running_server() {
        kr::score_server::settings config;
        config.db_path = (folder.path() / "skor.db").string();
        // Small enough that the inputs can reach the limits.
        config.max_body_bytes = 1024;
        config.threads = 8;
        // Each input ends with the client's side closed, so the server never waits for the rest of a
        // request; the usual time a request may take keeps a probe on a busy machine from running out.
        config.read_timeout = std::chrono::seconds(5);
        config.keep_alive = std::chrono::seconds(1);
        // Every location open, so that inputs reach the store; the rules are fuzzed by security_rules.
        config.rules = R"({"rules": {".read": true, ".write": true}})";
        server = std::make_unique<kr::score_server>(config);
        kr::fuzz::require(server->start(), "the score server starts", server->error());
    }
};

int port() {
    static running_server running;
    return running.server->port();
}

// Sends the bytes, closes the sending side and reads until the server closes the connection.
std::string exchange(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            // The server may close early on a request it refuses; what it answered is still read.
            break;
        }
        sent += static_cast<std::size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + closing_time;
    char buffer[16384];
    for (;;) {
        kr::fuzz::require(std::chrono::steady_clock::now() < deadline,
                          "the server closes a connection its client has finished");
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) {
            continue;
        }
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return answer;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
    }
}

// A normal client's request. On a machine loaded far past its cores a loopback connection now and then
// ends with no answer at all; that is asked again (three tries in all), while any answer is judged as it
// came, so a server that stops serving still fails the check.
kr::testing::raw_answer probe(int port, const std::string& method, const std::string& body) {
    kr::testing::raw_answer answer;
    for (int tries = 0; tries < 3 && answer.status == 0; ++tries) {
        answer = kr::testing::http(port, method, "/fuzz_probe.json", body);
    }
    return answer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int server_port = port();
    const int fd = kr::testing::connect_local(server_port);
    kr::fuzz::require(fd >= 0, "the server takes a connection");
    const std::string answer = exchange(fd, data, size);
    ::close(fd);
    if (!answer.empty()) {
        kr::fuzz::require(answer.rfind("HTTP/1.1 ", 0) == 0 && answer.size() >= 12,
                          "whatever the server answers is HTTP", answer.substr(0, 64));
        const int status = std::atoi(answer.c_str() + 9);
        kr::fuzz::require(status >= 200 && status < 600, "an answer has a final status",
                          answer.substr(0, 64));
    }

    static std::uint64_t probes = 0;
    const std::string value = std::to_string(++probes);
    const kr::testing::raw_answer put = probe(server_port, "PUT", value);
    kr::fuzz::require(put.status == 200 && put.body == value,
                      "a normal client stores a value after the input",
                      std::to_string(put.status) + " " + put.body);
    const kr::testing::raw_answer get = probe(server_port, "GET", {});
    kr::fuzz::require(get.status == 200 && get.body == value, "a normal client reads it back after the input",
                      std::to_string(get.status) + " " + get.body);
    return 0;
}
