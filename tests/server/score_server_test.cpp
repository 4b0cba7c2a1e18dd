#include "server/score_server.h"

#include "tests/server/open_rules.h"
#include "tests/server/raw_http.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kr {
namespace {

using testing::http;
using testing::raw_answer;

class score_server_test : public ::testing::Test {
  protected:
    void SetUp() override { start(); }

    void start(std::size_t max_body = std::size_t{16} << 20) {
        score_server::settings config;
        config.db_path = (folder_.path() / "skor.db").string();
        config.log = score_server::access_log::off;
        config.read_timeout = std::chrono::milliseconds(1000);
        config.max_body_bytes = max_body;
        config.rules = kr::testing::open_rules_text();
        server_ = std::make_unique<score_server>(config);
        ASSERT_TRUE(server_->start()) << server_->error();
        port_ = server_->port();
    }

    raw_answer get(const std::string& target) { return http(port_, "GET", target); }
    raw_answer put(const std::string& target, const std::string& body) {
        return http(port_, "PUT", target, body);
    }

    kr::testing::temp_folder folder_;
    std::unique_ptr<score_server> server_;
    int port_ = 0;
};

TEST_F(score_server_test, stores_and_answers_records_and_tables) {
    raw_answer saved = put("/skor_kuis/Budi.json", R"({"userName":"Budi","userScore":120})");
    EXPECT_EQ(saved.status, 200);
    EXPECT_EQ(saved.body, R"({"userName":"Budi","userScore":120})");
    EXPECT_NE(saved.headers.find("Content-Type: application/json; charset=utf-8"), std::string::npos);

    // "+" and "%20" both stand for a blank; the name is stored with its blank.
    EXPECT_EQ(put("/skor_kuis/Ani+S.json", R"({"userName":"Ani S","userScore":0})").status, 200);
    EXPECT_EQ(get("/skor_kuis/Ani%20S.json").body, R"({"userName":"Ani S","userScore":0})");
    EXPECT_EQ(put("/skor_kuis/what%3F.json", R"({"userName":"what?","userScore":5})").status, 200);

    EXPECT_EQ(
        get("/skor_kuis.json").body,
        R"({"Ani S":{"userName":"Ani S","userScore":0},"Budi":{"userName":"Budi","userScore":120},"what?":{"userName":"what?","userScore":5}})");
    EXPECT_EQ(get("/skor_kuis/Budi/.json").body, R"({"userName":"Budi","userScore":120})");
    EXPECT_EQ(get("//skor_kuis//Budi.json").body, R"({"userName":"Budi","userScore":120})");
    EXPECT_EQ(get("/skor_kuis/Budi/userScore.json").body, "120");

    raw_answer missing = get("/skor_kuis/Nobody.json");
    EXPECT_EQ(missing.status, 200);
    EXPECT_EQ(missing.body, "null");
    EXPECT_EQ(get("/skor_tukar.json").body, "null");
    EXPECT_EQ(get("/skor_kuis/Budi/userScore/below.json").body, "null");
}

TEST_F(score_server_test, put_replaces_the_subtree_and_null_or_empty_removes) {
    put("/t/a.json", R"({"x":{"y":1,"z":2},"w":"keep"})");
    EXPECT_EQ(put("/t/a/x.json", R"({"q":3})").body, R"({"q":3})");
    EXPECT_EQ(get("/t.json").body, R"({"a":{"w":"keep","x":{"q":3}}})");

    // A leaf in the way of a deeper write gives way; the parents are created.
    EXPECT_EQ(put("/t/a/w/deep/er.json", "true").body, "true");
    EXPECT_EQ(get("/t/a.json").body, R"({"w":{"deep":{"er":true}},"x":{"q":3}})");

    // Removing the last child removes the parents left empty; empty objects are never stored.
    EXPECT_EQ(put("/t/a/w/deep/er.json", "null").body, "null");
    EXPECT_EQ(get("/t/a.json").body, R"({"x":{"q":3}})");
    EXPECT_EQ(put("/t/a/x.json", R"({"q":{},"r":[]})").body, "null");
    EXPECT_EQ(get("/t.json").body, "null");

    put("/t.json", R"({"a":1,"b":{"c":2}})");
    raw_answer removed = http(port_, "DELETE", "/t/b.json");
    EXPECT_EQ(removed.status, 200);
    EXPECT_EQ(removed.body, "null");
    EXPECT_EQ(get("/t.json").body, R"({"a":1})");

    // A scalar at the root, then an object over it.
    EXPECT_EQ(put("/.json", R"("root")").body, R"("root")");
    EXPECT_EQ(get("/t.json").body, "null");
    EXPECT_EQ(put("/t.json", "1").body, "1");
    EXPECT_EQ(get("/.json").body, R"({"t":1})");
}

TEST_F(score_server_test, members_come_in_firebase_order_and_values_normalised) {
    raw_answer stored =
        put("/o.json",
            R"({"b":1,"10":2,"2":3,"-1":4,"007":5,"-0":6,"2147483648":7,"2147483647":8,"-2147483648":9,)"
            R"("A":10,"a b":11,"\u00e9":12,"ab":13})");
    const std::string ordered = R"({"-2147483648":9,"-1":4,"2":3,"10":2,"2147483647":8,"-0":6,"007":5,)"
                                R"("2147483648":7,"A":10,"a b":11,"ab":13,"b":1,"é":12})";
    EXPECT_EQ(stored.body, ordered);
    EXPECT_EQ(get("/o.json").body, ordered);

    // Arrays are stored as objects keyed by index, their nulls store nothing, and they come back as arrays
    // (see the conformance suite for the rule). Numbers come back in their shortest form; strings keep
    // their characters.
    EXPECT_EQ(put("/v.json", R"({"list":["x",null,{"k":false}],"n":[1.0,1e2,-0.5,12345678901234],)"
                             R"("s":"tab\tquote\"back\\slash \ud83d\ude00"})")
                  .body,
              R"({"list":["x",null,{"k":false}],"n":[1,100,-0.5,12345678901234],)"
              R"("s":"tab\tquote\"back\\slash )"
              "\xF0\x9F\x98\x80\"}");
}

struct refusal {
    std::string method;
    std::string target;
    std::string body;
    int status;
    std::string error;
};

TEST_F(score_server_test, refuses_bad_requests_with_firebase_texts_and_changes_nothing) {
    put("/skor.json", R"({"Budi":{"userName":"Budi","userScore":120}})");
    const std::string before = get("/.json").body;

    const std::string token = "Invalid path: Invalid token in path";
    const std::string unparsable = "Invalid data; couldn't parse JSON object, array, or value.";
    std::string long_key(769, 'k');
    std::string deep;
    for (int i = 0; i < 33; ++i) {
        deep += "/d";
    }
    // 32 levels below /skor: 33 in all.
    std::string deep_body = "1";
    for (int i = 0; i < 32; ++i) {
        deep_body = "{\"d\":" + deep_body + "}";
    }
    const std::vector<refusal> cases = {
        {"GET", "/skor/../x.json", "", 400, token},
        {"GET", "/skor/%2e%2e/x.json", "", 400, token},
        {"PUT", "/skor/a%2Fb.json", "1", 400, token},
        {"PUT", "/skor/a%00b.json", "1", 400, token},
        {"PUT", "/skor/a%7Fb.json", "1", 400, token},
        {"PUT", "/skor/a%0Ab.json", "1", 400, token},
        {"PUT", "/skor/Budi.S.json", "1", 400, token},
        {"PUT", "/skor/a$b.json", "1", 400, token},
        {"PUT", "/skor/a%23b.json", "1", 400, token},
        {"PUT", "/skor/a[b.json", "1", 400, token},
        {"PUT", "/skor/a]b.json", "1", 400, token},
        {"PUT", "/skor/%zz.json", "1", 400, token},
        {"PUT", "/skor/%4.json", "1", 400, token},
        {"PUT", "/skor/%FF.json", "1", 400, token},
        {"PUT", "/" + long_key + ".json", "1", 400,
         "Invalid path: Path specified exceeds the maximum length that can be written (768 bytes)."},
        {"PUT", deep + ".json", "1", 400,
         "Invalid path: Path specified exceeds the maximum depth that can be written (32 levels)."},
        {"GET", "/skor", "", 405, "append .json to your request URI to use the REST API."},
        {"PUT", "/skor/Budi", "1", 405, "append .json to your request URI to use the REST API."},
        {"GET", "/skor.json?print=loud", "", 400, "print must be either 'pretty' or 'silent'"},
        {"BREW", "/skor.json", "", 405, "Method not allowed: the score server answers GET, HEAD, PUT"},
        {"PUT", "/skor/Budi.json", "{\"userName\":", 400, unparsable},
        {"PUT", "/skor/Budi.json", "{\"userName\":\"Budi\"", 400, unparsable},
        {"PUT", "/skor/Budi.json", "", 400, unparsable},
        {"PUT", "/skor/Budi.json", "userName=Budi", 400, unparsable},
        {"PUT", "/skor/Budi.json", "{\"a\":1} x", 400, unparsable},
        {"PUT", "/skor/Budi.json", "{\"a\x01\":1}", 400, unparsable},
        {"PUT", "/skor/Budi.json", R"({"ok":{"user.Name":1}})", 400, R"(key \"user.Name\" is not allowed)"},
        {"PUT", "/skor/Budi.json", R"({"":1})", 400, R"(key \"\" is not allowed)"},
        {"PUT", "/skor/Budi.json", R"({"a/b":1})", 400, R"(key \"a/b\" is not allowed)"},
        {"PUT", "/skor/Budi.json", R"({"a\u0000":1})", 400, "is not allowed"},
        {"PUT", "/skor.json", deep_body, 400, "nested more than 32 levels"},
        {"PUT", "/skor.json", "{\"" + std::string(800, 'x') + "\":1}", 400, "longer than 768 bytes"},
    };
    for (const refusal& c : cases) {
        raw_answer answer = http(port_, c.method, c.target, c.body);
        EXPECT_EQ(answer.status, c.status) << c.method << " " << c.target << " " << c.body;
        EXPECT_NE(answer.body.find(c.error), std::string::npos) << c.target << ": " << answer.body;
        EXPECT_EQ(answer.body.rfind("{\"error\":\"", 0), 0u) << answer.body;
    }
    EXPECT_EQ(get("/.json").body, before);

    // Right at the limits is still fine.
    std::string depth_32;
    for (int i = 0; i < 32; ++i) {
        depth_32 += "/d";
    }
    EXPECT_EQ(put(depth_32 + ".json", "1").status, 200);
    EXPECT_EQ(put("/" + std::string(768, 'k') + ".json", "1").status, 200);
}

TEST_F(score_server_test, oversized_bodies_are_refused) {
    server_.reset();
    start(64);
    raw_answer big =
        put("/skor/Budi.json", "{\"userName\":\"" + std::string(100, 'B') + "\",\"userScore\":1}");
    EXPECT_EQ(big.status, 413);
    EXPECT_NE(big.body.find("at most 64 bytes"), std::string::npos) << big.body;
    // On a kept-alive connection the rest of the refused body must not become the next request.
    std::string body(100, 'x');
    raw_answer kept = testing::send_raw(
        port_, "PUT /skor/Budi.json HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n" + body);
    EXPECT_EQ(kept.status, 413);
    EXPECT_NE(kept.headers.find("Connection: close"), std::string::npos) << kept.headers;
    EXPECT_EQ(put("/skor/Budi.json", R"({"userName":"Budi","userScore":1})").status, 200);
    EXPECT_EQ(get("/skor.json").body, R"({"Budi":{"userName":"Budi","userScore":1}})");
}

TEST_F(score_server_test, a_client_that_expects_100_continue_gets_it_before_sending_the_body) {
    // curl asks first for large bodies; a refusal comes instead of the 100 when the body is too large.
    const std::string body = R"({"userName":"Budi","userScore":3})";
    int fd = testing::connect_local(port_);
    ASSERT_GE(fd, 0);
    std::string head =
        "PUT /skor/Budi.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\nExpect: 100-continue\r\n"
        "Content-Length: " +
        std::to_string(body.size()) + "\r\n\r\n";
    ASSERT_EQ(::send(fd, head.data(), head.size(), MSG_NOSIGNAL), static_cast<ssize_t>(head.size()));
    std::string interim;
    char c = 0;
    while (interim.find("\r\n\r\n") == std::string::npos && ::recv(fd, &c, 1, 0) == 1) {
        interim.push_back(c);
    }
    EXPECT_EQ(interim, "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_EQ(::send(fd, body.data(), body.size(), MSG_NOSIGNAL), static_cast<ssize_t>(body.size()));
    std::string rest;
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        rest.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    EXPECT_EQ(rest.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << rest;
    EXPECT_EQ(get("/skor/Budi/userScore.json").body, "3");

    server_.reset();
    start(8);
    raw_answer refused = testing::send_raw(
        port_,
        "PUT /skor/Budi.json HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 100\r\n\r\n");
    EXPECT_EQ(refused.status, 413);
}

TEST_F(score_server_test, a_body_is_json_whatever_content_type_it_claims) {
    // curl -d sends form data; the body is read as JSON all the same, past the library's 8 KB form limit.
    std::string body = "{\"userName\":\"" + std::string(10000, 'B') + "\",\"userScore\":1}";
    raw_answer a =
        testing::send_raw(port_, "PUT /skor/Budi.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                 "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                     std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(get("/skor/Budi/userScore.json").body, "1");
}

TEST_F(score_server_test, data_survives_a_restart) {
    put("/skor/Budi.json", R"({"userName":"Budi","userScore":120})");
    server_.reset();
    start();
    EXPECT_EQ(get("/skor/Budi.json").body, R"({"userName":"Budi","userScore":120})");
}

TEST_F(score_server_test, concurrent_writers_are_all_committed) {
    constexpr int writers = 16;
    constexpr int each = 25;
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < writers; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < each; ++i) {
                std::string name = "p" + std::to_string(t) + "_" + std::to_string(i);
                raw_answer a = put("/skor/" + name + ".json",
                                   "{\"userName\":\"" + name + "\",\"userScore\":" + std::to_string(i) + "}");
                ok += a.status == 200 ? 1 : 0;
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(ok, writers * each);
    std::string table = get("/skor.json").body;
    for (int t = 0; t < writers; ++t) {
        for (int i = 0; i < each; ++i) {
            std::string name = "p" + std::to_string(t) + "_" + std::to_string(i);
            EXPECT_NE(table.find("\"" + name + "\":{\"userName\":\"" + name +
                                 "\",\"userScore\":" + std::to_string(i) + "}"),
                      std::string::npos)
                << name;
        }
    }
}

TEST_F(score_server_test, a_stalled_half_request_is_dropped_while_others_are_served) {
    int stalled = testing::connect_local(port_);
    ASSERT_GE(stalled, 0);
    std::string half = "PUT /skor/Budi.json HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"userName\"";
    ASSERT_EQ(::send(stalled, half.data(), half.size(), MSG_NOSIGNAL), static_cast<ssize_t>(half.size()));

    auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(get("/skor.json").status, 200);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));

    // The server gives up on the stalled client after its read time-out (1 s here): the socket closes.
    char buffer[512];
    timeval wait{5, 0};
    setsockopt(stalled, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ssize_t n = 0;
    while ((n = ::recv(stalled, buffer, sizeof buffer, 0)) > 0) {
    }
    EXPECT_EQ(n, 0) << "the server kept the stalled connection";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4000));
    ::close(stalled);
    EXPECT_EQ(get("/skor.json").body, "null");
}

TEST_F(score_server_test, a_flood_of_connections_is_served) {
    constexpr int clients = 300;
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&] { ok += get("/skor.json").status == 200 ? 1 : 0; });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(ok, clients);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

// One GET on a kept-alive connection; false when no whole answer came within the wait.
bool get_on(int fd, std::chrono::steady_clock::time_point give_up) {
    const std::string request = "GET /skor.json HTTP/1.1\r\nHost: x\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        return false;
    }
    std::string text;
    char buffer[512];
    while (text.find("\r\n\r\nnull") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, 100);
        if (ready < 0 || std::chrono::steady_clock::now() > give_up) {
            return false;
        }
        if (ready == 0) {
            continue;
        }
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

TEST_F(score_server_test, every_busy_connection_is_served_at_once) {
    // A few connections come and go first, so that the server has threads that finished their work.
    std::vector<std::thread> first;
    for (int i = 0; i < 16; ++i) {
        first.emplace_back([&] { get("/skor.json"); });
    }
    for (std::thread& t : first) {
        t.join();
    }
    // 32 clients on kept-alive connections, each asking again as soon as it is answered, until every one
    // has had an answer: a client without a thread of its own would wait for ever, as nobody leaves.
    constexpr int clients = 32;
    std::atomic<int> served{0};
    std::atomic<int> failed{0};
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&] {
            int fd = testing::connect_local(port_);
            bool counted = false;
            while (served < clients) {
                if (!get_on(fd, give_up)) {
                    ++failed;
                    break;
                }
                if (!counted) {
                    counted = true;
                    ++served;
                }
            }
            ::close(fd);
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(served, clients);
    EXPECT_EQ(failed, 0);
}

TEST_F(score_server_test, stop_returns_promptly_with_an_idle_keep_alive_connection) {
    int idle = testing::connect_local(port_);
    std::string request = "GET /skor.json HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_EQ(::send(idle, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
    char buffer[512];
    ASSERT_GT(::recv(idle, buffer, sizeof buffer, 0), 0);
    auto started = std::chrono::steady_clock::now();
    server_->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    ::close(idle);
}

TEST(score_server, refuses_to_start_on_a_file_that_is_not_its_database) {
    kr::testing::temp_folder folder;
    const std::string garbage = (folder.path() / "garbage.db").string();
    FILE* f = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not a database, it is a shopping list: rice, eggs, 10.000 rupiah of chillies\n", f);
    std::fclose(f);

    score_server::settings config;
    config.db_path = garbage;
    config.log = score_server::access_log::off;
    score_server server(config);
    EXPECT_FALSE(server.start());
    EXPECT_NE(server.error().find("not a database"), std::string::npos) << server.error();

    score_server::settings missing_folder = config;
    missing_folder.db_path = (folder.path() / "no" / "such" / "folder.db").string();
    score_server nowhere(missing_folder);
    EXPECT_FALSE(nowhere.start());
    EXPECT_NE(nowhere.error().find("cannot"), std::string::npos) << nowhere.error();
}

} // namespace
} // namespace kr
