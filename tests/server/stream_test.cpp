#include "platform/json/json_value.h"
#include "platform/json/json_writer.h"
#include "server/score_server.h"
#include "tests/server/event_stream_client.h"
#include "tests/server/open_rules.h"
#include "tests/server/raw_http.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kr {
namespace {

using testing::event_stream_client;
using testing::http;
using testing::stream_event_text;

// An event's {"path": ..., "data": ...} as texts: the path and the data written back as JSON.
struct path_data {
    std::string path;
    std::string data;
};

path_data read_event(const stream_event_text& e) {
    json_read_result read = read_json(e.data);
    json_view root = read.document().root();
    path_data out;
    if (std::optional<json_view> p = root.find("path")) {
        out.path = std::string(p->as_string());
    }
    if (std::optional<json_view> d = root.find("data")) {
        out.data = to_json(*d);
    }
    return out;
}

class stream_test : public ::testing::Test {
  protected:
    void SetUp() override { start({}); }

    // The tests of the streams themselves run with open rules, unless they bring rules of their own.
    void start(score_server::settings config) {
        if (config.rules.empty()) {
            config.rules = kr::testing::open_rules_text();
        }
        config.db_path = (folder_.path() / "skor.db").string();
        config.log = score_server::access_log::off;
        server_.reset();
        server_ = std::make_unique<score_server>(config);
        ASSERT_TRUE(server_->start()) << server_->error();
        port_ = server_->port();
    }

    int put(const std::string& target, const std::string& body) {
        return http(port_, "PUT", target, body).status;
    }

    // The next change event, which must be `name` at `path` with `data`.
    static void expect_event(event_stream_client& c, const std::string& name, const std::string& path,
                             const std::string& data) {
        stream_event_text e;
        ASSERT_TRUE(c.next_change(e)) << "no " << name << " " << path;
        EXPECT_EQ(e.name, name);
        path_data pd = read_event(e);
        EXPECT_EQ(pd.path, path);
        EXPECT_EQ(pd.data, data);
    }

    kr::testing::temp_folder folder_;
    std::unique_ptr<score_server> server_;
    int port_ = 0;
};

TEST_F(stream_test, a_listener_gets_the_value_first_then_each_change_as_firebase_words_it) {
    ASSERT_EQ(put("/skor_kuis/Budi.json", R"({"userName":"Budi","userScore":120})"), 200);
    event_stream_client table(port_, "/skor_kuis.json");
    event_stream_client record(port_, "/skor_kuis/Budi.json");
    EXPECT_NE(table.header().find("Content-Type: text/event-stream"), std::string::npos) << table.header();
    EXPECT_NE(table.header().find("Access-Control-Allow-Origin: *"), std::string::npos);
    expect_event(table, "put", "/", R"({"Budi":{"userName":"Budi","userScore":120}})");
    expect_event(record, "put", "/", R"({"userName":"Budi","userScore":120})");

    ASSERT_EQ(put("/skor_kuis/Ani.json", R"({"userName":"Ani","userScore":90})"), 200);
    expect_event(table, "put", "/Ani", R"({"userName":"Ani","userScore":90})");

    ASSERT_EQ(http(port_, "PATCH", "/skor_kuis/Budi.json", R"({"userScore":150})").status, 200);
    expect_event(table, "patch", "/Budi", R"({"userScore":150})");
    expect_event(record, "patch", "/", R"({"userScore":150})");

    // A write above a listener sends it its own part of the new value.
    ASSERT_EQ(put("/skor_kuis.json", R"({"Budi":{"userName":"Budi","userScore":7}})"), 200);
    expect_event(table, "put", "/", R"({"Budi":{"userName":"Budi","userScore":7}})");
    expect_event(record, "put", "/", R"({"userName":"Budi","userScore":7})");

    ASSERT_EQ(http(port_, "DELETE", "/skor_kuis/Budi.json").status, 200);
    expect_event(table, "put", "/Budi", "null");
    expect_event(record, "put", "/", "null");

    // Writes elsewhere tell these listeners nothing: the next event the table sees is its own.
    ASSERT_EQ(put("/skor_belanja/Citra.json", R"({"userName":"Citra","userScore":1})"), 200);
    ASSERT_EQ(put("/skor_kuis/Dewi.json", R"({"userName":"Dewi","userScore":3})"), 200);
    expect_event(table, "put", "/Dewi", R"({"userName":"Dewi","userScore":3})");
}

TEST_F(stream_test, every_commit_of_32_writers_reaches_each_listener_once_in_order) {
    constexpr int writers = 32;
    constexpr int writes = 15;
    event_stream_client early(port_, "/t.json");
    stream_event_text e;
    ASSERT_TRUE(early.next_change(e));
    EXPECT_EQ(read_event(e).data, "null");

    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            for (int i = 1; i <= writes; ++i) {
                if (put("/t/w" + std::to_string(w) + ".json", std::to_string(i)) != 200) {
                    ++failures;
                }
            }
        });
    }
    // Each key's values must come one after the other, from where the first value left them.
    auto follow = [](event_stream_client& c, std::map<std::string, int>& last, int events) {
        stream_event_text ev;
        for (int n = 0; n < events; ++n) {
            if (!c.next_change(ev)) {
                return ::testing::AssertionFailure() << "stream ended after " << n << " events";
            }
            path_data pd = read_event(ev);
            int value = std::stoi(pd.data);
            int& seen = last[pd.path.substr(1)];
            if (ev.name != "put" || value != seen + 1) {
                return ::testing::AssertionFailure() << pd.path << " went from " << seen << " to " << value;
            }
            seen = value;
        }
        return ::testing::AssertionSuccess();
    };
    std::map<std::string, int> early_last;
    ASSERT_TRUE(follow(early, early_last, writers * writes / 3));

    // A listener that joins while the writers write: its first value and the changes after it add up.
    event_stream_client late(port_, "/t.json");
    ASSERT_TRUE(late.next_change(e));
    path_data first = read_event(e);
    EXPECT_EQ(first.path, "/");
    std::map<std::string, int> late_last;
    json_read_result value = read_json(first.data);
    int counted = 0;
    for (json_member m : value.document().root().members()) {
        late_last[std::string(m.key)] = static_cast<int>(m.value.as_int());
        counted += static_cast<int>(m.value.as_int());
    }
    EXPECT_GE(counted, writers * writes / 3);
    for (std::thread& t : threads) {
        t.join();
    }
    ASSERT_EQ(failures.load(), 0);
    ASSERT_TRUE(follow(early, early_last, writers * writes - writers * writes / 3));
    ASSERT_TRUE(follow(late, late_last, writers * writes - counted));
    for (int w = 0; w < writers; ++w) {
        EXPECT_EQ(early_last["w" + std::to_string(w)], writes);
        EXPECT_EQ(late_last["w" + std::to_string(w)], writes);
    }
}

TEST_F(stream_test, a_stream_with_a_query_holds_only_the_answer_of_that_query) {
    for (auto [name, score] : {std::pair{"Ani", 50}, {"Budi", 120}, {"Citra", 80}}) {
        ASSERT_EQ(
            put(std::string("/skor_kuis/") + name + ".json",
                std::string(R"({"userName":")") + name + R"(","userScore":)" + std::to_string(score) + "}"),
            200);
    }
    event_stream_client top(port_, "/skor_kuis.json?orderBy=%22userScore%22&limitToLast=2");
    // As a read with the query answers it: in the query's order.
    expect_event(
        top, "put", "/",
        R"({"Citra":{"userName":"Citra","userScore":80},"Budi":{"userName":"Budi","userScore":120}})");
    // Below the top two: nothing. Above: it comes in, the lowest goes out.
    ASSERT_EQ(put("/skor_kuis/Dewi.json", R"({"userName":"Dewi","userScore":10})"), 200);
    ASSERT_EQ(put("/skor_kuis/Eko.json", R"({"userName":"Eko","userScore":100})"), 200);
    expect_event(top, "put", "/Citra", "null");
    expect_event(top, "put", "/Eko", R"({"userName":"Eko","userScore":100})");
    // A change inside the answer is told; a record leaving lets the next one in.
    ASSERT_EQ(http(port_, "DELETE", "/skor_kuis/Budi.json").status, 200);
    expect_event(top, "put", "/Budi", "null");
    expect_event(top, "put", "/Citra", R"({"userName":"Citra","userScore":80})");

    // A query the server cannot answer is refused as a read, without a stream.
    event_stream_client unindexed(port_, "/skor_kuis.json?orderBy=%22userName%22");
    EXPECT_EQ(unindexed.header().rfind("HTTP/1.1 400", 0), 0u) << unindexed.header();
}

TEST_F(stream_test, a_client_that_never_reads_is_dropped_and_the_others_still_get_every_event) {
    score_server::settings config;
    config.stream_buffer_bytes = 64 << 10;
    config.stream_keep_alive = std::chrono::milliseconds(20);
    start(config);
    event_stream_client stalled(port_, "/big.json", 4096);
    event_stream_client reader(port_, "/big.json");
    stream_event_text e;
    ASSERT_TRUE(stalled.next_change(e));
    ASSERT_TRUE(reader.next_change(e));
    // A client that goes in the middle of an event is forgotten quietly.
    {
        event_stream_client gone(port_, "/big.json");
        ASSERT_TRUE(gone.next_change(e));
    }

    // Each write waits for the reader's event, so the reader, which has the same small buffer, is never
    // behind however slowly this machine runs it; the stalled client falls behind by every event.
    const std::string block = "\"" + std::string(16000, 'x') + "\"";
    constexpr int blocks = 300;
    for (int i = 0; i < blocks; ++i) {
        put("/big/b" + std::to_string(i) + ".json", block);
        ASSERT_TRUE(reader.next_change(e)) << i;
        ASSERT_EQ(read_event(e).path, "/b" + std::to_string(i));
    }
    // Everything the stalled client never read (5 MB) could not wait for it: it was cut off.
    EXPECT_TRUE(stalled.closed_by_server());
    // The keep-alive goes on for the reader, as data null.
    ASSERT_TRUE(reader.next(e));
    EXPECT_EQ(e.name, "keep-alive");
    EXPECT_EQ(e.data, "null");
}

// The rules decide whether a stream may read: refused at its start with 401, and once they stop allowing
// it, cancelled at the next change it would be told.
TEST_F(stream_test, the_rules_refuse_a_stream_and_cancel_one_they_stop_allowing) {
    score_server::settings config;
    config.rules = R"({"rules": {".write": true, "rahasia": {".read": false},
                                "kelas": {".read": "root.child('terbuka').val() === true"}}})";
    start(config);
    event_stream_client refused(port_, "/rahasia.json");
    EXPECT_EQ(refused.header().rfind("HTTP/1.1 401", 0), 0u) << refused.header();

    ASSERT_EQ(put("/terbuka.json", "true"), 200);
    event_stream_client kelas(port_, "/kelas.json");
    expect_event(kelas, "put", "/", "null");
    ASSERT_EQ(put("/kelas/Budi.json", "1"), 200);
    expect_event(kelas, "put", "/Budi", "1");
    ASSERT_EQ(put("/terbuka.json", "false"), 200);
    ASSERT_EQ(put("/kelas/Ani.json", "2"), 200);
    stream_event_text e;
    ASSERT_TRUE(kelas.next_change(e));
    EXPECT_EQ(e.name, "cancel");
    EXPECT_EQ(e.data, "null");
    EXPECT_TRUE(kelas.closed_by_server());
}

} // namespace
} // namespace kr
