// The real kenal-rupiah-skor program against clients that flood, trickle, smuggle and pipeline. After each
// case the server must still serve a normal client and its resident memory must stay bounded.
#include "tests/server/open_rules.h"
#include "tests/server/raw_http.h"
#include "tests/server/server_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kr {
namespace {

using testing::http;
using testing::raw_answer;
using testing::send_pipelined;
using testing::server_process;

#if defined(__SANITIZE_THREAD__)
// The thread sanitizer's shadow memory and race history make the server several times its own size.
constexpr long memory_bound_kib = 4 * 64 * 1024;
#elif defined(__SANITIZE_ADDRESS__)
// The address sanitizer's instrumented code and guarded globals, for plain and TLS connections both, make
// the program about 80 MiB before its first client; what hostile clients add stays the same.
constexpr long memory_bound_kib = 2 * 64 * 1024;
#else
constexpr long memory_bound_kib = 64 * 1024;
#endif

class hostile_client_test : public ::testing::Test {
  protected:
    void start(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--db", (folder_.path() / "skor.db").string(), "--quiet", "--rules",
                                         kr::testing::open_rules_file};
        args.insert(args.end(), extra.begin(), extra.end());
        server_ = std::make_unique<server_process>(args, folder_.path() / "err.txt");
        port_ = server_->port();
        ASSERT_GT(port_, 0);
    }

    void SetUp() override { start(); }

    void TearDown() override {
        if (!server_ || port_ == 0) {
            return;
        }
        EXPECT_LT(server_->resident_kib(), memory_bound_kib);
        EXPECT_EQ(http(port_, "PUT", "/after/Budi.json", R"({"userName":"Budi","userScore":1})").status, 200);
        EXPECT_EQ(http(port_, "GET", "/after/Budi/userScore.json").body, "1");
    }

    void restart(std::vector<std::string> extra) {
        server_.reset();
        start(std::move(extra));
    }

    kr::testing::temp_folder folder_;
    std::unique_ptr<server_process> server_;
    int port_ = 0;
};

// Sends head, then piece after piece until the server stops taking them (it closed the connection or
// answered) or at_most bytes are out; then reads what the server said.
struct flood_result {
    std::size_t sent = 0;
    std::string answer;
};

flood_result flood(int port, const std::string& head, const std::string& piece, std::size_t at_most) {
    flood_result result;
    int fd = testing::connect_local(port);
    if (fd < 0 || ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(head.size())) {
        return result;
    }
    std::string block;
    while (block.size() < 65536) {
        block += piece;
    }
    std::size_t offset = 0;
    while (result.sent < at_most) {
        pollfd p{fd, POLLIN | POLLOUT, 0};
        if (::poll(&p, 1, 1000) < 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            break;
        }
        if ((p.revents & POLLOUT) == 0) {
            continue;
        }
        ssize_t n = ::send(fd, block.data() + offset, block.size() - offset, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN) {
            break;
        }
        if (n > 0) {
            result.sent += static_cast<std::size_t>(n);
            offset = (offset + static_cast<std::size_t>(n)) % block.size();
        }
    }
    timeval wait{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        result.answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return result;
}

int status_of(const std::string& answer) {
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

TEST_F(hostile_client_test, endless_headers_are_refused_with_431) {
    // Two clients at once, each with headers that never end: many short lines, and one endless line.
    constexpr std::size_t at_most = std::size_t{16} << 20;
    flood_result many;
    flood_result one_long;
    std::thread a(
        [&] { many = flood(port_, "GET /skor.json HTTP/1.1\r\nHost: x\r\n", "X-A: aaaaaaaa\r\n", at_most); });
    std::thread b([&] { one_long = flood(port_, "GET /skor.json HTTP/1.1\r\nX-B: ", "bbbbbbbb", at_most); });
    a.join();
    b.join();
    for (const flood_result* r : {&many, &one_long}) {
        EXPECT_EQ(status_of(r->answer), 431) << r->answer.substr(0, 200);
        EXPECT_NE(r->answer.find("Connection: close"), std::string::npos);
        EXPECT_LT(r->sent, at_most) << "the server kept reading the headers";
    }
    EXPECT_LT(server_->resident_kib(), memory_bound_kib);

    // The limits themselves: 100 header lines and 16 KiB in all; a request line alone over it is a URI
    // too long.
    auto with_headers = [](int count, std::size_t value_bytes) {
        std::string request = "GET /skor.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
        for (int i = 3; i <= count; ++i) {
            request += "X-" + std::to_string(i) + ": " + std::string(value_bytes, 'v') + "\r\n";
        }
        return request + "\r\n";
    };
    EXPECT_EQ(testing::send_raw(port_, with_headers(100, 8)).status, 200);
    EXPECT_EQ(testing::send_raw(port_, with_headers(101, 8)).status, 431);
    EXPECT_EQ(testing::send_raw(port_, with_headers(3, 12000)).status, 200);
    EXPECT_EQ(testing::send_raw(port_, with_headers(3, 17000)).status, 431);
    raw_answer long_target =
        testing::send_raw(port_, "GET /" + std::string(17000, 'k') + ".json HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_EQ(long_target.status, 414);
    EXPECT_NE(long_target.body.find("Invalid path"), std::string::npos) << long_target.body;
}

struct framing_case {
    std::string what;
    std::string request;
    int status;
};

TEST_F(hostile_client_test, bodies_over_the_limit_are_refused_however_framed_and_nothing_after_runs) {
    restart({"--max-body", "1000"});
    // An endless chunked body: refused once it passes the limit, and the server stops reading it.
    constexpr std::size_t at_most = std::size_t{16} << 20;
    flood_result chunked =
        flood(port_, "PUT /skor/Besar.json HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
              "100\r\n" + std::string(256, 'x') + "\r\n", at_most);
    EXPECT_EQ(status_of(chunked.answer), 413) << chunked.answer.substr(0, 200);
    EXPECT_NE(chunked.answer.find("at most 1000 bytes"), std::string::npos);
    EXPECT_LT(chunked.sent, at_most);
    EXPECT_LT(server_->resident_kib(), memory_bound_kib);

    // Each refused request is followed on its connection by a write that must never run.
    const std::string smuggled = "PUT /skor/Penyusup.json HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\n\r\n1";
    const std::string head = "PUT /skor/Budi.json HTTP/1.1\r\nHost: x\r\n";
    const std::string record = R"({"userName":"Budi","userScore":1})";
    const std::vector<framing_case> cases = {
        {"chunked over the limit",
         head + "Transfer-Encoding: chunked\r\n\r\n7d0\r\n" + std::string(2000, 'x') + "\r\n0\r\n\r\n", 413},
        {"Content-Length over the limit", head + "Content-Length: 2000\r\n\r\n" + std::string(2000, 'x'),
         413},
        {"no length, a body", head + "\r\n" + record, 411},
        {"no length, no body", head + "\r\n", 411},
        {"two different lengths", head + "Content-Length: 5\r\nContent-Length: 33\r\n\r\n" + record, 400},
        {"a list of different lengths", head + "Content-Length: 5, 33\r\n\r\n" + record, 400},
        {"length and chunked", head + "Content-Length: 33\r\nTransfer-Encoding: chunked\r\n\r\n" + record,
         400},
        {"chunked twice", head + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         400},
        {"a bad chunk size", head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" + record + "\r\n0\r\n\r\n",
         400},
        {"a method not served", "BREW /skor.json HTTP/1.1\r\nHost: x\r\nContent-Length: 33\r\n\r\n" + record,
         405},
        {"a push of no JSON",
         "POST /skor.json HTTP/1.1\r\nHost: x\r\nContent-Length: 33\r\n\r\n" + std::string(33, '{'), 400},
        {"a bad target with a body",
         "GET /skor.json?limitToFirst=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 33\r\n\r\n" + record, 400},
        {"a body that is not JSON", head + "Content-Length: 5\r\n\r\nhello", 400},
    };
    for (const framing_case& c : cases) {
        std::vector<raw_answer> answers = send_pipelined(port_, c.request + smuggled);
        ASSERT_EQ(answers.size(), 1u) << c.what;
        EXPECT_EQ(answers[0].status, c.status) << c.what << ": " << answers[0].body;
        EXPECT_NE(answers[0].headers.find("Connection: close"), std::string::npos) << c.what;
        EXPECT_EQ(answers[0].body.rfind("{\"error\":\"", 0), 0u) << c.what << ": " << answers[0].body;
    }
    EXPECT_EQ(http(port_, "GET", "/skor.json").body, "null");

    // The same length twice is one length.
    raw_answer same = testing::send_raw(
        port_, head + "Connection: close\r\nContent-Length: 33\r\nContent-Length: 33\r\n\r\n" + record);
    EXPECT_EQ(same.status, 200) << same.body;
    // A chunked body within the limit is stored.
    raw_answer small = testing::send_raw(
        port_, head + "Connection: close\r\nTransfer-Encoding: chunked\r\n\r\n10\r\n" + record.substr(0, 16) +
                   "\r\n11\r\n" + record.substr(16) + "\r\n0\r\n\r\n");
    EXPECT_EQ(small.status, 200) << small.body;
    EXPECT_EQ(http(port_, "GET", "/skor.json").body, R"({"Budi":{"userName":"Budi","userScore":1}})");
}

// Connections that send one byte of a header that never ends, over and over, from one thread.
class tricklers {
  public:
    tricklers(int port, int count) {
        for (int i = 0; i < count; ++i) {
            int fd = testing::connect_local(port);
            if (fd >= 0) {
                const std::string start = "GET /skor.json HTTP/1.1\r\nX-Slow: ";
                ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
                fds_.push_back(fd);
            }
        }
        thread_ = std::thread([this] {
            while (!stop_) {
                for (int fd : fds_) {
                    ::send(fd, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        });
    }
    ~tricklers() {
        stop_ = true;
        thread_.join();
        for (int fd : fds_) {
            ::close(fd);
        }
    }
    std::size_t connected() const { return fds_.size(); }
    // Waits until the server has closed every connection; how many it closed.
    std::size_t wait_all_closed() {
        std::size_t closed = 0;
        for (int fd : fds_) {
            pollfd p{fd, POLLIN, 0};
            char c = 0;
            if (::poll(&p, 1, 60000) > 0 && ::recv(fd, &c, 1, MSG_DONTWAIT) <= 0) {
                ++closed;
            }
        }
        return closed;
    }

  private:
    std::vector<int> fds_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(hostile_client_test, trickling_connections_hold_no_thread_that_others_need) {
    // More tricklers than --threads: none of them may keep a normal client waiting.
    restart({"--threads", "16"});
    tricklers slow(port_, 100);
    ASSERT_EQ(slow.connected(), 100u);
    for (int i = 0; i < 20; ++i) {
        std::string name = "Budi" + std::to_string(i);
        ASSERT_EQ(
            http(port_, "PUT", "/skor/" + name + ".json", "{\"userScore\":" + std::to_string(i) + "}").status,
            200);
        ASSERT_EQ(http(port_, "GET", "/skor/" + name + "/userScore.json").body, std::to_string(i));
    }
    EXPECT_LT(server_->resident_kib(), memory_bound_kib);
    // A request must arrive whole in a fixed time, however steadily its bytes come: each is dropped.
    EXPECT_EQ(slow.wait_all_closed(), 100u);
}

TEST_F(hostile_client_test, sigterm_stops_the_server_under_trickling_connections) {
    tricklers slow(port_, 100);
    ASSERT_EQ(slow.connected(), 100u);
    ASSERT_EQ(http(port_, "GET", "/skor.json").status, 200);
    server_->signal(SIGTERM);
    EXPECT_EQ(server_->wait_exit(std::chrono::seconds(60)), 0);
    port_ = 0;
}

TEST_F(hostile_client_test, pipelined_requests_are_answered_in_order) {
    auto request = [](const std::string& method, const std::string& target, const std::string& body = "") {
        std::string text = method + " " + target + " HTTP/1.1\r\nHost: x\r\n";
        if (method == "PUT") {
            text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        }
        return text + "\r\n" + body;
    };
    std::string all = request("PUT", "/t/a.json", "1") + request("GET", "/t/a.json") +
                      request("PUT", "/t/b.json", "2") + request("GET", "/t.json") +
                      request("DELETE", "/t/a.json") + request("GET", "/t.json") +
                      "GET /t/b.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n" +
                      // After Connection: close nothing more is read.
                      request("PUT", "/t/c.json", "3");
    std::vector<raw_answer> answers = send_pipelined(port_, all);
    const std::vector<std::string> bodies = {"1", "1", "2", R"({"a":1,"b":2})", "null", R"({"b":2})", "2"};
    ASSERT_EQ(answers.size(), bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(answers[i].status, 200) << i;
        EXPECT_EQ(answers[i].body, bodies[i]) << i;
    }
    EXPECT_EQ(http(port_, "GET", "/t.json").body, R"({"b":2})");

    // Many at once, more than one read of the server's brings in.
    std::string many;
    for (int i = 0; i < 2000; ++i) {
        many += request("GET", "/t/b.json");
    }
    many += "GET /t.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    answers = send_pipelined(port_, many);
    ASSERT_EQ(answers.size(), 2001u);
    EXPECT_EQ(answers[1999].body, "2");
    EXPECT_EQ(answers[2000].body, R"({"b":2})");
}

} // namespace
} // namespace kr
