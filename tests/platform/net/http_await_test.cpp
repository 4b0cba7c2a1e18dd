// Routines that await HTTP answers, against a real score server and a server that holds its answers, both
// on 127.0.0.1: the routine goes on inside the poll that has its answer, and a routine that stops with its
// component takes its transfer off the connection.
#include "platform/net/http_client.h"

#include "platform/driver/settle_network.h"
#include "server/score_server.h"
#include "tests/platform/scene/scene_fixture.h"
#include "tests/scores/server_tertahan.h"
#include "tests/support/loopback_listener.h"

#include <gmock/gmock.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;

// Asks for `url` as soon as it is enabled and keeps what comes back.
class asker : public component {
  public:
    static inline http_client* http = nullptr;
    std::string url;
    std::optional<http_result> got;

    void on_enable() override { start_routine(ask()); }

  private:
    routine ask() {
        http_result r = co_await http->get(url);
        hook_log.push_back("resumed");
        got = std::move(r);
    }
};

// Opens a stream of `url` as soon as it is enabled and keeps its first event, or why it ended.
class stream_watcher : public component {
  public:
    static inline http_client* http = nullptr;
    std::string url;
    std::string first_event;
    std::optional<std::string> ended;

  private:
    void on_enable() override { start_routine(watch()); }

    routine watch() {
        std::unique_ptr<http_stream_reader> s = http->stream(url, {"Accept: text/event-stream"});
        std::string data;
        while (data.find("\n\n") == std::string::npos) {
            http_piece p = co_await s->next();
            if (p.ended) {
                ended = p.error;
                co_return;
            }
            data += p.data;
        }
        first_event = data.substr(0, data.find("\n\n"));
    }
};

// Answers every request on 127.0.0.1 with 307 and the Location that `where` gives for the request's
// target, on a thread of its own.
class redirect_server {
  public:
    explicit redirect_server(std::function<std::string(const std::string& target)> where)
        : where_(std::move(where)), thread_([this] { serve(); }) {}
    ~redirect_server() {
        stopping_ = true;
        thread_.join();
    }
    std::string base() const { return listener_.base(); }
    int answered() const { return answered_; }

  private:
    void serve() {
        while (!stopping_) {
            pollfd waiting{listener_.fd(), POLLIN, 0};
            if (::poll(&waiting, 1, 20) != 1) {
                continue;
            }
            int client = ::accept(listener_.fd(), nullptr, nullptr);
            std::string request;
            char buffer[4096];
            ssize_t got = 0;
            while (request.find("\r\n\r\n") == std::string::npos &&
                   (got = ::recv(client, buffer, sizeof buffer, 0)) > 0) {
                request.append(buffer, static_cast<std::size_t>(got));
            }
            const std::size_t from = request.find(' ') + 1;
            const std::string target = request.substr(from, request.find(' ', from) - from);
            const std::string answer = "HTTP/1.1 307 Temporary Redirect\r\nLocation: " + where_(target) +
                                       "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ++answered_;
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    loopback_listener listener_;
    std::function<std::string(const std::string&)> where_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> answered_{0};
    std::thread thread_;
};

class http_await : public scene_fixture {
  protected:
    http_await() {
        types.add<asker>("asker").field("url", &asker::url);
        types.add<stream_watcher>("stream_watcher").field("url", &stream_watcher::url);
        asker::http = &http;
        stream_watcher::http = &http;
        rt.services().http = &http;
        rt.add_poller([this] {
            hook_log.push_back("poll");
            http.poll();
            hook_log.push_back("polled");
        });
        write_scene("other", R"({"objects": [{"name": "O"}]})");
    }
    void ask(const std::string& url) {
        load(R"({"objects": [{"name": "P", "children": [
            {"name": "A", "components": [{"type": "asker", "url": ")" +
             url + R"("}]}]}]})");
    }
    void start_server() {
        score_server::settings config;
        config.db_path = (folder.path() / "skor.db").string();
        config.log = score_server::access_log::off;
        server = std::make_unique<score_server>(config);
        ASSERT_TRUE(server->start()) << server->error();
    }
    // Before the client, so that the client goes first and leaves the server no connection to wait for.
    std::unique_ptr<score_server> server;
    http_client http;
};

TEST_F(http_await, a_routine_goes_on_inside_the_poll_that_has_its_answer) {
    start_server();
    for (const auto& [path, ok] : {std::pair{"skor_kuis.json", true}, std::pair{"bad].json", false}}) {
        SCOPED_TRACE(path);
        ask(server->base_address() + path);
        asker& a = comp<asker>("P/A");
        take_log();
        ASSERT_TRUE(settle_network(rt, [this] { step(); }));
        ASSERT_TRUE(a.got.has_value());
        const std::vector<std::string> log = take_log();
        const auto resumed = std::find(log.begin(), log.end(), "resumed");
        ASSERT_NE(resumed, log.end());
        ASSERT_TRUE(resumed != log.begin() && resumed + 1 != log.end());
        EXPECT_THAT(std::vector<std::string>(resumed - 1, resumed + 2),
                    ElementsAre("poll", "resumed", "polled"));
        EXPECT_EQ(a.got->ok, ok);
        if (ok) {
            EXPECT_EQ(a.got->status, 200);
            EXPECT_EQ(a.got->body, "null");
        } else {
            EXPECT_THAT(a.got->error, ::testing::StartsWith("HTTP 400"));
        }
        EXPECT_EQ(http.pending(), 0u);
    }
}

TEST_F(http_await, a_routine_that_stops_with_its_component_takes_its_request_off_the_connection) {
    struct stop_case {
        const char* name;
        std::function<void()> stop;
    };
    const stop_case cases[] = {
        {"hidden", [this] { at("P/A").set_active(false); }},
        {"parent hidden", [this] { at("P").set_active(false); }},
        {"destroyed", [this] { rt.destroy(at("P/A")); }},
        {"scene replaced", [this] { rt.load_scene("other"); }},
    };
    for (const stop_case& c : cases) {
        SCOPED_TRACE(c.name);
        server_tertahan held(R"({"a":1})");
        ask(held.alamat() + "skor_kuis.json");
        ASSERT_TRUE(held.tunggu_diterima(1));
        EXPECT_EQ(http.pending(), 1u);
        c.stop();
        step();
        EXPECT_EQ(http.pending(), 0u);
        // The client closes its end of the connection while the server still holds the answer.
        EXPECT_TRUE(held.tunggu_ditinggal(1));
        EXPECT_EQ(rt.routines().count(), 0u);
        EXPECT_THAT(hook_log, ::testing::Not(::testing::Contains("resumed")));
    }
}

// A stream answered with temporary redirects follows a few of them, over http and https only, to the
// stream itself.
TEST_F(http_await, a_stream_follows_a_few_temporary_redirects_to_http_or_https_only) {
    start_server();
    struct redirect_case {
        const char* name;
        // Redirects to the next hop before the last Location.
        int hops;
        std::string last;
        bool streams;
    };
    const redirect_case cases[] = {
        {"one to the stream", 1, server->base_address() + "skor_kuis.json", true},
        {"three to the stream", 3, server->base_address() + "skor_kuis.json", true},
        {"four", 4, server->base_address() + "skor_kuis.json", false},
        {"to ftp", 1, "ftp://127.0.0.1:1/skor_kuis.json", false},
        {"to a file", 1, "file:///etc/hostname", false},
    };
    for (const redirect_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string base;
        redirect_server redirects([&](const std::string& target) {
            const int hop = std::stoi(target.substr(target.find_last_of('/') + 1));
            return hop + 1 < c.hops ? base + std::to_string(hop + 1) : c.last;
        });
        base = redirects.base();
        load(R"({"objects": [{"name": "W", "components": [{"type": "stream_watcher", "url": ")" +
             redirects.base() + R"(0"}]}]})");
        stream_watcher& w = comp<stream_watcher>("W");
        for (int i = 0; i < 10000 && w.first_event.empty() && !w.ended; ++i) {
            step();
            http.wait_for_answer(std::chrono::milliseconds(1));
        }
        if (c.streams) {
            EXPECT_EQ(w.ended, std::nullopt);
            EXPECT_EQ(w.first_event, "event: put\ndata: {\"path\":\"/\",\"data\":null}");
        } else {
            ASSERT_TRUE(w.ended.has_value());
            EXPECT_THAT(*w.ended,
                        ::testing::AnyOf(::testing::HasSubstr("redirect"), ::testing::HasSubstr("protocol")));
            EXPECT_EQ(w.first_event, "");
        }
        EXPECT_EQ(redirects.answered(), c.hops);
    }
}

} // namespace
} // namespace kr::testing
