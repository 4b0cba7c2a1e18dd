// The headless run's wait for the network: frames run only to deliver answers, every answer is waited for
// (also one that a callback asks for), and a server that never answers ends the wait at its bound.
#include "platform/driver/settle_network.h"
#include "platform/net/http_client.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"

#include "tests/scores/server_tertahan.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kr::testing {
namespace {

class settle_test : public ::testing::Test {
  protected:
    settle_test() {
        rt.services().http = &http;
        rt.add_poller([this] { http.poll(); });
    }
    bool settle(std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        return settle_network(
            rt, [this] { frame(); }, limit);
    }
    void frame() {
        rt.step_frame(1.0 / 60.0);
        ++frames;
    }
    void get(const std::string& url) {
        http.get(
            url, [this](int, std::string body) { answers.push_back(body); },
            [this](std::string error) { answers.push_back("failed: " + error); });
    }

    temp_folder folder;
    registry types;
    scene_runtime rt{types, folder.path().string()};
    http_client http;
    int frames = 0;
    std::vector<std::string> answers;
};

TEST_F(settle_test, with_nothing_in_flight_it_runs_the_one_frame_after) {
    EXPECT_TRUE(settle());
    EXPECT_EQ(frames, 1);
}

TEST_F(settle_test, an_answer_is_delivered_in_the_frame_after_it_came_and_one_frame_follows) {
    server_tertahan server(R"({"a":1})");
    server.lepas();
    get(server.alamat() + "x.json");
    EXPECT_TRUE(settle());
    EXPECT_EQ(answers, (std::vector<std::string>{R"({"a":1})"}));
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(http.pending(), 0u);
}

TEST_F(settle_test, a_request_that_an_answer_starts_is_waited_for_too) {
    server_tertahan server("null");
    server.lepas();
    http.get(
        server.alamat() + "pertama.json", [&](int, std::string) { get(server.alamat() + "kedua.json"); },
        [](std::string) {});
    EXPECT_TRUE(settle());
    EXPECT_EQ(answers, (std::vector<std::string>{"null"}));
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(server.diterima(), 2);
}

TEST_F(settle_test, a_request_that_the_frame_after_starts_is_waited_for_too) {
    server_tertahan server("null");
    server.lepas();
    // Like a routine that a frame starts and that sends its first request there.
    bool asked = false;
    rt.add_poller([&] {
        if (!std::exchange(asked, true)) {
            get(server.alamat() + "x.json");
        }
    });
    EXPECT_TRUE(settle());
    EXPECT_EQ(answers, (std::vector<std::string>{"null"}));
    // The frame that asks, the one that delivers, the one after.
    EXPECT_EQ(frames, 3);
}

TEST_F(settle_test, a_server_that_never_answers_ends_the_wait_at_its_bound_with_the_request_still_out) {
    server_tertahan silent;
    get(silent.alamat() + "x.json");
    ASSERT_TRUE(silent.tunggu_diterima(1));
    EXPECT_FALSE(settle(std::chrono::milliseconds(100)));
    EXPECT_EQ(frames, 0);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(http.pending(), 1u);
}

} // namespace
} // namespace kr::testing
