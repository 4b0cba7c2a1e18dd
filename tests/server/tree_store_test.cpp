// The score tree's SQLite file under reads and writes that overlap.
#include "server/tree_store.h"

#include "platform/json/json_value.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace kr {
namespace {

std::string record(int player, int score) {
    return R"({"userName":"pemain)" + std::to_string(player) + std::string(200, 'x') + R"(","userScore":)" +
           std::to_string(score) + "}";
}

store_answer write_json(tree_store& store, const tree_path& path, std::string text) {
    json_read_result read = read_json(std::move(text));
    EXPECT_TRUE(read.ok()) << read.error();
    return store.write(path, read.document().root());
}

TEST(tree_store, the_log_stays_bounded_while_reads_overlap_without_a_pause_and_no_write_is_lost) {
    kr::testing::temp_folder folder;
    const std::string db = (folder.path() / "skor.db").string();
    tree_store::settings config{.path = db, .busy_timeout_ms = 5000, .log_bound_pages = 64};
    std::string error;
    std::unique_ptr<tree_store> store = tree_store::open(config, error);
    ASSERT_TRUE(store) << error;

    constexpr int players = 200;
    std::string table = "{";
    for (int i = 0; i < players; ++i) {
        table += (i > 0 ? ",\"p" : "\"p") + std::to_string(i) + "\":" + record(i, 0);
    }
    table += "}";
    ASSERT_EQ(write_json(*store, {"skor"}, table).result, store_answer::outcome::ok);

    // Readers that always overlap: one of them is always inside a read of the whole table.
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> failed_reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            while (!stop) {
                store_answer answer = store->read({"skor"});
                if (answer.result != store_answer::outcome::ok || answer.body.size() < table.size() / 2) {
                    ++failed_reads;
                }
                ++reads;
            }
        });
    }
    // Wait until the readers are at it.
    while (reads < 8) {
        std::this_thread::yield();
    }

    // 1,500 commits write some 3,000 pages to the log, dozens of times its bound.
    constexpr int writes = 1500;
    const std::filesystem::path wal = db + "-wal";
    std::uintmax_t largest = 0;
    std::vector<int> last_score(players, 0);
    for (int i = 1; i <= writes; ++i) {
        const int player = (i * 37) % players;
        ASSERT_EQ(write_json(*store, {"skor", "p" + std::to_string(player)}, record(player, i)).result,
                  store_answer::outcome::ok);
        last_score[static_cast<std::size_t>(player)] = i;
        std::error_code ec;
        largest = std::max(largest, std::filesystem::file_size(wal, ec) * (ec ? 0 : 1));
    }
    stop = true;
    for (std::thread& t : readers) {
        t.join();
    }
    EXPECT_EQ(failed_reads, 0);

    // Twice the bound of 64 pages of 4 KB (each frame has a 24-byte header): room for the commits made
    // while the log waits for the last readers.
    EXPECT_LE(largest, std::uintmax_t{2 * 64 * (4096 + 24) + 32}) << "reads: " << reads;

    for (int player = 0; player < players; ++player) {
        store_answer answer = store->read({"skor", "p" + std::to_string(player), "userScore"});
        EXPECT_EQ(answer.body, std::to_string(last_score[static_cast<std::size_t>(player)])) << player;
    }
    // And so after a restart.
    store.reset();
    store = tree_store::open(config, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->read({"skor", "p37", "userScore"}).body, std::to_string(last_score[37]));
}

} // namespace
} // namespace kr
