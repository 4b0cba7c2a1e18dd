#include "platform/net/http_client.h"

#include "platform/json/json_value.h"
#include "platform/net/percent_encoding.h"
#include "server/score_server.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace kr {
namespace {

using clock_type = std::chrono::steady_clock;

// Calls poll() once a millisecond, as a frame loop would, until done() or the time is up.
bool pump(http_client& client, const std::function<bool()>& done,
          std::chrono::milliseconds limit = std::chrono::milliseconds(10000)) {
    auto deadline = clock_type::now() + limit;
    while (clock_type::now() < deadline) {
        client.poll();
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

struct outcome {
    int calls = 0;
    int status = 0;
    std::string body;
    std::string error;
    std::thread::id thread;

    http_client::done_handler on_done() {
        return [this](int s, std::string b) {
            ++calls;
            status = s;
            body = std::move(b);
            thread = std::this_thread::get_id();
        };
    }
    http_client::fail_handler on_fail() {
        return [this](std::string e) {
            ++calls;
            error = std::move(e);
            thread = std::this_thread::get_id();
        };
    }
};

class http_client_test : public ::testing::Test {
  protected:
    void SetUp() override {
        score_server::settings config;
        config.db_path = (folder_.path() / "skor.db").string();
        config.log = score_server::access_log::off;
        server_ = std::make_unique<score_server>(config);
        ASSERT_TRUE(server_->start()) << server_->error();
        base_ = server_->base_address();
    }

    std::string record_address(const std::string& name) const {
        return base_ + "skor_kuis/" + percent_encode_segment(name) + ".json";
    }

    kr::testing::temp_folder folder_;
    std::unique_ptr<score_server> server_;
    std::string base_;
    http_client client_;
};

TEST_F(http_client_test, put_and_get_complete_inside_poll_on_the_main_thread) {
    outcome put;
    client_.put(record_address("Ani S"), R"({"userName":"Ani S","userScore":70})", put.on_done(),
                put.on_fail());
    // The answer waits for poll(): once it has come, still nothing has run behind the frame loop's back.
    ASSERT_TRUE(client_.wait_for_answer(std::chrono::seconds(20)));
    EXPECT_EQ(put.calls, 0);
    EXPECT_EQ(client_.pending(), 1u);
    ASSERT_TRUE(pump(client_, [&] { return put.calls > 0; }));
    EXPECT_EQ(put.calls, 1);
    EXPECT_EQ(put.status, 200) << put.error;
    EXPECT_EQ(put.thread, std::this_thread::get_id());
    EXPECT_EQ(client_.pending(), 0u);

    outcome table;
    client_.get(base_ + "skor_kuis.json", table.on_done(), table.on_fail());
    ASSERT_TRUE(pump(client_, [&] { return table.calls > 0; }));
    EXPECT_EQ(table.body, R"({"Ani S":{"userName":"Ani S","userScore":70}})");
    EXPECT_GE(table.body.capacity(), table.body.size() + json_read_padding);
    EXPECT_EQ(table.thread, std::this_thread::get_id());

    outcome nobody;
    client_.get(record_address("Nobody"), nobody.on_done(), nobody.on_fail());
    ASSERT_TRUE(pump(client_, [&] { return nobody.calls > 0; }));
    EXPECT_EQ(nobody.status, 200);
    EXPECT_EQ(nobody.body, "null");
}

TEST_F(http_client_test, a_callback_can_start_the_next_request) {
    // The score saver's road: check the name, then write the record.
    outcome written;
    outcome checked;
    client_.get(
        record_address("Budi"),
        [&](int, std::string body) {
            checked.body = body;
            client_.put(record_address("Budi"), R"({"userName":"Budi","userScore":120})", written.on_done(),
                        written.on_fail());
        },
        checked.on_fail());
    ASSERT_TRUE(pump(client_, [&] { return written.calls > 0; }));
    EXPECT_EQ(checked.body, "null");
    EXPECT_EQ(written.status, 200) << written.error;
    EXPECT_EQ(written.body, R"({"userName":"Budi","userScore":120})");
}

TEST_F(http_client_test, error_statuses_fail_with_the_servers_message) {
    outcome slash;
    client_.put(record_address("a/b"), R"({"userName":"a/b","userScore":1})", slash.on_done(),
                slash.on_fail());
    outcome question;
    client_.put(record_address("what?"), R"({"userName":"what?","userScore":2})", question.on_done(),
                question.on_fail());
    outcome no_suffix;
    client_.get(base_ + "skor_kuis", no_suffix.on_done(), no_suffix.on_fail());
    ASSERT_TRUE(pump(client_, [&] { return slash.calls && question.calls && no_suffix.calls; }));

    EXPECT_EQ(slash.status, 0);
    EXPECT_EQ(slash.error, "HTTP 400: Invalid path: Invalid token in path");
    EXPECT_EQ(question.status, 200) << question.error;
    EXPECT_EQ(no_suffix.error, "HTTP 405: append .json to your request URI to use the REST API.");

    outcome table;
    client_.get(base_ + "skor_kuis.json", table.on_done(), table.on_fail());
    ASSERT_TRUE(pump(client_, [&] { return table.calls > 0; }));
    EXPECT_EQ(table.body, R"({"what?":{"userName":"what?","userScore":2}})");
}

TEST_F(http_client_test, network_failures_and_refused_addresses_fail) {
    std::string gone = base_;
    server_->stop();
    outcome refused;
    client_.get(gone + "skor_kuis.json", refused.on_done(), refused.on_fail());
    outcome file;
    client_.get("file:///etc/hostname", file.on_done(), file.on_fail());
    outcome garbage;
    client_.get("not an address at all", garbage.on_done(), garbage.on_fail());
    ASSERT_TRUE(pump(client_, [&] { return refused.calls && file.calls && garbage.calls; }));
    EXPECT_NE(refused.error.find("connect"), std::string::npos) << refused.error;
    EXPECT_FALSE(file.error.empty());
    EXPECT_EQ(file.body, "");
    EXPECT_FALSE(garbage.error.empty());
}

TEST_F(http_client_test, https_does_not_fall_back_to_plain_http) {
    outcome tls;
    std::string https = "https" + base_.substr(4) + "skor_kuis.json";
    client_.get(https, tls.on_done(), tls.on_fail());
    ASSERT_TRUE(pump(client_, [&] { return tls.calls > 0; }));
    EXPECT_EQ(tls.status, 0);
    EXPECT_FALSE(tls.error.empty());
}

TEST_F(http_client_test, an_answer_over_the_limit_fails) {
    outcome put;
    client_.put(record_address("Budi"), R"({"userName":"Budi","userScore":120})", put.on_done(),
                put.on_fail());
    ASSERT_TRUE(pump(client_, [&] { return put.calls > 0; }));

    http_client::options small;
    small.max_response_bytes = 16;
    http_client limited(small);
    outcome big;
    limited.get(base_ + "skor_kuis.json", big.on_done(), big.on_fail());
    ASSERT_TRUE(pump(limited, [&] { return big.calls > 0; }));
    EXPECT_EQ(big.error, "answer too large (over 16 bytes)");
}

// A server that takes connections into its queue and never answers.
using silent_server = testing::loopback_listener;

TEST(http_client, a_server_that_never_answers_blocks_nothing_and_destruction_is_clean) {
    silent_server silent;
    int calls = 0;
    auto started = clock_type::now();
    {
        http_client client;
        for (int i = 0; i < 5; ++i) {
            client.get(
                silent.base() + "skor.json", [&](int, std::string) { ++calls; },
                [&](std::string) { ++calls; });
            client.put(
                silent.base() + "skor/Budi.json", "{}", [&](int, std::string) { ++calls; },
                [&](std::string) { ++calls; });
        }
        auto slowest = clock_type::duration::zero();
        auto until = clock_type::now() + std::chrono::milliseconds(500);
        while (clock_type::now() < until) {
            auto before = clock_type::now();
            client.poll();
            slowest = std::max(slowest, clock_type::now() - before);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(client.pending(), 10u);
        // A blocking poll would wait for an answer that never comes; the bound only allows for a busy
        // machine.
        EXPECT_LT(slowest, std::chrono::milliseconds(250));
        started = clock_type::now();
    }
    EXPECT_LT(clock_type::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace kr
