// Routines that await HTTP answers, against a real score server and a server that holds its answers, both
// on 127.0.0.1: the routine goes on inside the poll that has its answer, and a routine that stops with its
// component takes its transfer off the connection.
#include "platform/net/http_client.h"

#include "platform/driver/settle_network.h"
#include "server/score_server.h"
#include "tests/platform/scene/scene_fixture.h"
#include "tests/scores/server_tertahan.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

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

class http_await : public scene_fixture {
  protected:
    http_await() {
        types.add<asker>("asker").field("url", &asker::url);
        asker::http = &http;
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
    // Before the client, so that the client goes first and leaves the server no connection to wait for.
    std::unique_ptr<score_server> server;
    http_client http;
};

TEST_F(http_await, a_routine_goes_on_inside_the_poll_that_has_its_answer) {
    score_server::settings config;
    config.db_path = (folder.path() / "skor.db").string();
    config.log = score_server::access_log::off;
    server = std::make_unique<score_server>(config);
    ASSERT_TRUE(server->start()) << server->error();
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

} // namespace
} // namespace kr::testing
