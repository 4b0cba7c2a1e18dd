#include "platform/progress/answer_log.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace kr {
namespace {

constexpr std::int64_t day_seconds = 86400;

answer_entry entry(std::string player, std::int64_t time, bool right, std::int32_t level = 1) {
    answer_entry e;
    e.player = std::move(player);
    e.game = "kuis";
    e.kind = "mudah:Uang Rp2.000";
    e.subjects = {2000};
    e.given = right ? std::vector<std::int64_t>{} : std::vector<std::int64_t>{20000};
    e.right = right;
    e.wrong_answer = right ? "" : "Rp20.000";
    e.level = level;
    e.millis = 1250;
    e.time = time;
    return e;
}

std::vector<std::filesystem::path> broken_files(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& f : std::filesystem::directory_iterator(folder)) {
        if (f.path().filename().string().starts_with("kemajuan.db.broken-")) {
            found.push_back(f.path());
        }
    }
    return found;
}

// Names of any bytes come back exactly, each under its own player, in the order recorded; and they reach
// a second opening of the file.
TEST(answer_log, every_field_and_any_name_come_back_exactly_after_reopening) {
    const testing::temp_folder folder;
    const std::vector<std::string> names{
        "Tanpa nama",           "Siti",    "O'Brien\"; DROP TABLE answers;--", "Ñoño 😀 ক",
        std::string("a\0b", 3), "  Budi  "};
    {
        answer_log log(folder.path());
        for (std::size_t i = 0; i < names.size(); ++i) {
            answer_entry e = entry(names[i], 1'800'000'000 + static_cast<std::int64_t>(i), i % 2 == 0);
            e.wrong_answer = e.right ? "" : "Rp20.000,\n\"salah\"";
            log.record(e);
        }
        log.record(entry("Siti", 1'800'000'100, true, 4));
        log.flush();
        EXPECT_EQ(log.written(), names.size() + 1);
    }
    answer_log log(folder.path());
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(log.players(), sorted);
    const std::vector<answer_entry> siti = log.answers("Siti");
    ASSERT_EQ(siti.size(), 2u);
    EXPECT_FALSE(siti[0].right);
    EXPECT_EQ(siti[0].wrong_answer, "Rp20.000,\n\"salah\"");
    EXPECT_EQ(siti[0].given, std::vector<std::int64_t>{20000});
    EXPECT_EQ(siti[1].level, 4);
    EXPECT_LT(siti[0].id, siti[1].id);
    for (const std::string& name : names) {
        const std::vector<answer_entry> own = log.answers(name);
        ASSERT_FALSE(own.empty()) << name;
        EXPECT_EQ(own[0].player, name);
        EXPECT_EQ(own[0].subjects, std::vector<std::int64_t>{2000});
        EXPECT_EQ(own[0].millis, 1250);
    }
}

// A file that is no database, or one whose pages were overwritten, is moved aside whole and the answers
// go into a fresh log.
TEST(answer_log, a_damaged_file_is_moved_aside_and_recording_goes_on) {
    for (const bool garbage : {true, false}) {
        const testing::temp_folder folder;
        const std::filesystem::path file = folder.path() / "kemajuan.db";
        if (garbage) {
            std::ofstream(file) << "this is not a database";
        } else {
            {
                answer_log log(folder.path());
                for (int i = 0; i < 200; ++i) {
                    log.record(entry("Siti", 1'800'000'000 + i, true));
                }
            }
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp(4096);
            const std::string noise(8192, '\x5a');
            f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
        }
        SCOPED_TRACE(garbage ? "garbage" : "overwritten pages");
        answer_log log(folder.path());
        EXPECT_FALSE(log.in_memory());
        EXPECT_EQ(broken_files(folder.path()).size(), 1u);
        log.record(entry("Budi", 1'800'000'000, true));
        EXPECT_EQ(log.answers("Budi").size(), 1u);
    }
}

// Detail older than the kept days before the newest day recorded is folded into daily totals, which keep
// every right and wrong answer; an answer recorded under a clock set back stays in detail and in order.
TEST(answer_log, old_detail_is_folded_into_daily_totals_by_the_newest_day_recorded) {
    const testing::temp_folder folder;
    answer_log log(folder.path(), 3);
    for (std::int64_t day = 0; day < 10; ++day) {
        log.record(entry("Siti", (20000 + day) * day_seconds + 100, true));
        log.record(entry("Siti", (20000 + day) * day_seconds + 200, false));
        log.flush();
    }
    // The clock goes back two days.
    log.record(entry("Siti", 20007 * day_seconds + 300, true));
    const std::vector<answer_entry> detail = log.answers("Siti");
    ASSERT_EQ(detail.size(), 9u);
    EXPECT_EQ(utc_day(detail.front().time), 20006);
    EXPECT_EQ(utc_day(detail.back().time), 20007);
    const std::vector<day_total> totals = log.day_totals("Siti");
    ASSERT_EQ(totals.size(), 10u);
    std::int64_t right = 0;
    std::int64_t wrong = 0;
    for (const day_total& t : totals) {
        right += t.right;
        wrong += t.wrong;
    }
    EXPECT_EQ(right, 11);
    EXPECT_EQ(wrong, 10);
    EXPECT_EQ(totals[7].right, 2);
    EXPECT_EQ(totals[4].right, 1);
}

TEST(answer_log, erasing_a_player_removes_their_detail_and_totals_only) {
    const testing::temp_folder folder;
    answer_log log(folder.path(), 1);
    log.record(entry("Siti", 20000 * day_seconds, true));
    log.record(entry("Siti", 20005 * day_seconds, false));
    log.record(entry("Budi", 20005 * day_seconds, true));
    log.flush();
    // One answer still in detail (the older one is dropped) and the totals of its two days.
    EXPECT_EQ(log.erase_player("Siti"), 3);
    EXPECT_EQ(log.players(), std::vector<std::string>{"Budi"});
    EXPECT_TRUE(log.day_totals("Siti").empty());
    EXPECT_EQ(log.answers("Budi").size(), 1u);
}

TEST(answer_log, utc_days_start_at_midnight_on_both_sides_of_1970) {
    EXPECT_EQ(utc_day(0), 0);
    EXPECT_EQ(utc_day(day_seconds - 1), 0);
    EXPECT_EQ(utc_day(day_seconds), 1);
    EXPECT_EQ(utc_day(-1), -1);
    EXPECT_EQ(utc_day(-day_seconds), -1);
    EXPECT_EQ(utc_day(-day_seconds - 1), -2);
}

// A child process records answers and reports each one the writer has committed; it is killed with
// SIGKILL while it still records. The reopened log holds every reported answer, in order, and nothing
// else than answers the child recorded.
TEST(answer_log, a_killed_game_loses_no_answer_the_writer_had_committed) {
    // Far more than the test waits for: the kill always comes while the child still records.
    constexpr int count = 1'000'000;
    for (const int kill_after : {1, 500, 5000}) {
        const testing::temp_folder folder;
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            answer_log log(folder.path());
            std::uint64_t reported = 0;
            for (int i = 0; i < count; ++i) {
                log.record(entry("Siti", 1'800'000'000 + i, true, i));
                if (static_cast<std::uint64_t>(i) > log.written() + 1000) {
                    log.flush();
                }
                for (const std::uint64_t done = log.written(); reported < done; ++reported) {
                    const int n = static_cast<int>(reported);
                    if (write(channel[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) {
                        _exit(2);
                    }
                }
            }
            _exit(0);
        }
        close(channel[1]);
        int reported = 0;
        int n = 0;
        while (reported < kill_after && read(channel[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
            ++reported;
        }
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        while (read(channel[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
            ++reported;
        }
        close(channel[0]);
        SCOPED_TRACE("kill after " + std::to_string(kill_after));
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished before the kill";
        answer_log log(folder.path());
        EXPECT_TRUE(broken_files(folder.path()).empty());
        const std::vector<answer_entry> kept = log.answers("Siti");
        ASSERT_GE(kept.size(), static_cast<std::size_t>(reported));
        ASSERT_LE(kept.size(), static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < kept.size(); ++i) {
            ASSERT_EQ(kept[i].level, static_cast<std::int32_t>(i));
        }
    }
}

// The outbox: nothing waits before it is kept; then every answer waits under a fresh id of its shape, with
// its fields as one text (free text escaped), oldest first, across a reopening, until marked sent; erasing
// a player takes theirs out too.
TEST(answer_log, the_outbox_keeps_each_answer_under_its_own_id_until_it_is_sent) {
    const testing::temp_folder folder;
    int written = 0;
    {
        answer_log log(folder.path());
        log.record(entry("Siti", 1766620800, true));
        log.flush();
        EXPECT_TRUE(log.unsent(10).empty());
        log.keep_outbox([&written] { ++written; });
        answer_entry odd = entry("Budi", 1766620801, false, 3);
        odd.kind = "soal;50%";
        odd.wrong_answer = "Rp20.000 \"; x";
        log.record(odd);
        log.record(entry("Siti", 1766620802, true));
        log.record(entry("Budi", 1766620803, true));
        log.flush();
        log.keep_outbox({});
    }
    EXPECT_GE(written, 1);
    answer_log log(folder.path());
    std::vector<outbox_answer> waiting = log.unsent(10);
    ASSERT_EQ(waiting.size(), 3u);
    EXPECT_EQ(waiting[0].player, "Budi");
    EXPECT_EQ(waiting[0].body, R"("1766620801;kuis;3;0;1250;2000;20000;soal%3B50%25;Rp20.000 \"%3B x")");
    EXPECT_EQ(waiting[1].body, R"("1766620802;kuis;1;1;1250;2000;;mudah:Uang Rp2.000;")");
    for (const outbox_answer& a : waiting) {
        ASSERT_EQ(a.key.size(), 30u) << a.key;
        EXPECT_EQ(a.key.find_first_not_of("0123456789"), 13u) << a.key;
        EXPECT_EQ(a.key[13], '-');
        EXPECT_EQ(a.key.find_first_not_of("0123456789abcdef", 14), std::string::npos) << a.key;
    }
    EXPECT_LT(waiting[0].key, waiting[1].key);
    EXPECT_NE(waiting[1].key, waiting[2].key);
    EXPECT_EQ(log.unsent(1).size(), 1u);

    log.mark_sent({waiting[1].key});
    waiting = log.unsent(10);
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_EQ(waiting[0].player, "Budi");
    EXPECT_EQ(waiting[1].player, "Budi");
    log.erase_player("Budi");
    EXPECT_TRUE(log.unsent(10).empty());
    EXPECT_EQ(log.answers("Siti").size(), 2u);
}

std::vector<std::string> keys_of(const std::vector<outbox_answer>& answers) {
    std::vector<std::string> keys;
    for (const outbox_answer& a : answers) {
        keys.push_back(a.key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// What the server took of an erased player, or may have (what still waits), is to be removed from it;
// an answer on its way as "Hapus data" is pressed is not kept as sent when its reply comes; nothing of
// another player goes. The removals last across a reopening, and a file from before them gets their
// tables.
TEST(answer_log, erasing_a_player_turns_what_the_server_took_or_may_have_into_removals) {
    const testing::temp_folder folder;
    {
        answer_log log(folder.path());
        log.flush();
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder.path() / "kemajuan.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "DROP TABLE sent; DROP TABLE removals", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    std::vector<std::string> budi;
    std::string siti;
    {
        answer_log log(folder.path());
        int woken = 0;
        log.keep_outbox([&woken] { ++woken; });
        for (int n = 0; n < 4; ++n) {
            log.record(entry(n == 3 ? "Siti" : "Budi", 1766620800 + n, true));
        }
        log.flush();
        const std::vector<outbox_answer> waiting = log.unsent(10);
        ASSERT_EQ(waiting.size(), 4u);
        budi = {waiting[0].key, waiting[1].key, waiting[2].key};
        siti = waiting[3].key;
        log.mark_sent({budi[0], budi[1], siti});
        EXPECT_TRUE(log.removals(10).empty());

        const int woken_before = woken;
        EXPECT_EQ(log.erase_player("Budi"), 5);
        EXPECT_GT(woken, woken_before);
        EXPECT_TRUE(log.unsent(10).empty());
        const std::vector<outbox_answer> removals = log.removals(10);
        EXPECT_EQ(keys_of(removals), budi);
        for (const outbox_answer& r : removals) {
            EXPECT_EQ(r.player, "Budi");
            EXPECT_EQ(r.body, "null");
        }
        // The batch that was on its way is answered after the erasing.
        log.mark_sent({budi[2]});
        log.mark_removed({budi[0]});
        log.keep_outbox({});
    }
    answer_log log(folder.path());
    EXPECT_EQ(keys_of(log.removals(10)), std::vector<std::string>(budi.begin() + 1, budi.end()));
    EXPECT_EQ(log.removals(1).size(), 1u);
    log.mark_removed({budi[1], budi[2]});
    // Erasing again finds nothing more to remove: the late answer was not kept as sent.
    log.erase_player("Budi");
    EXPECT_TRUE(log.removals(10).empty());
    log.erase_player("Siti");
    EXPECT_EQ(keys_of(log.removals(10)), std::vector<std::string>{siti});
}

// An answer the server refused is not kept as sent: erasing its player later sends nothing for it.
TEST(answer_log, a_refused_answer_is_never_among_the_removals) {
    const testing::temp_folder folder;
    answer_log log(folder.path());
    log.keep_outbox({});
    log.record(entry("Budi", 1766620800, true));
    log.flush();
    const std::vector<outbox_answer> waiting = log.unsent(10);
    ASSERT_EQ(waiting.size(), 1u);
    log.mark_refused({waiting[0].key});
    EXPECT_TRUE(log.unsent(10).empty());
    log.erase_player("Budi");
    EXPECT_TRUE(log.removals(10).empty());
}

} // namespace
} // namespace kr
