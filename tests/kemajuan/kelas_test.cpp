// The classroom: answers recorded while the classroom server is down, also by a game closed before it
// came up, reach the real kenal-rupiah-skor over real HTTP once it starts, each exactly once; sent by the
// desktop's sender on its thread and by the browser's from the frames alike.
#include "platform/json/json_value.h"
#include "platform/net/http_client.h"
#include "platform/progress/answer_log.h"
#include "platform/progress/answer_sender.h"
#include "platform/progress/frame_answer_sender.h"
#include "tests/server/raw_http.h"
#include "tests/server/server_process.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace kr {
namespace {

// A port nothing listens on (yet): the kernel's pick of a free one.
int free_port() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    const bool ok = bind(s, reinterpret_cast<sockaddr*>(&a), size) == 0 &&
                    getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0;
    close(s);
    return ok ? ntohs(a.sin_port) : 0;
}

answer_entry answer(const std::string& player, int n) {
    answer_entry e;
    e.player = player;
    e.game = n % 2 == 0 ? "kuis" : "tukar_uang";
    e.kind = "mudah:Uang Rp2.000";
    e.subjects = {2000, 20000};
    e.given = n % 3 == 0 ? std::vector<std::int64_t>{20000} : std::vector<std::int64_t>{};
    e.right = n % 3 != 0;
    e.wrong_answer = e.right ? "" : "Rp20.000";
    e.level = 1 + n % 4;
    e.millis = 900 + n;
    e.time = 1766620800 + n;
    return e;
}

// The real server's arguments: its table and its database secret (in "rahasia") in `folder`.
std::vector<std::string> server_arguments(const std::filesystem::path& folder) {
    return {"--db", (folder / "skor.db").string(), "--quiet", "--secret-file", (folder / "rahasia").string()};
}

enum class sending { on_a_thread, from_frames };

void PrintTo(sending how, std::ostream* out) {
    *out << (how == sending::on_a_thread ? "on_a_thread" : "from_frames");
}

// A log that keeps an outbox, and its sender to `base`, quick to try again while the server is away: the
// desktop's on a thread of its own, or the browser's, which goes on only in step() and only while
// `may_send` says so.
struct game_side {
    answer_log log;
    http_client http;
    bool may_send = true;
    int asked = 0;
    std::optional<answer_sender> thread_sender;
    std::optional<frame_answer_sender> frame_sender;

    game_side(const std::filesystem::path& folder, const std::string& base, sending how) : log(folder) {
        const answer_rounds::options quick{16, std::chrono::milliseconds(20), std::chrono::milliseconds(200),
                                           std::chrono::seconds(20)};
        if (how == sending::on_a_thread) {
            thread_sender.emplace(log, base, quick);
            log.keep_outbox([this] { thread_sender->wake(); });
        } else {
            frame_sender.emplace(
                log, base, http,
                [this] {
                    ++asked;
                    return may_send;
                },
                quick);
            log.keep_outbox([this] { frame_sender->wake(); });
        }
    }
    ~game_side() { log.keep_outbox({}); }

    // What a frame does for the browser's sender.
    void step() {
        if (frame_sender) {
            http.poll();
            frame_sender->poll();
        }
    }
    // Steps until the outbox is empty; false when it is not after a minute.
    bool all_sent() {
        return testing::eventually(
            [this] {
                step();
                return log.unsent(1).empty();
            },
            std::chrono::minutes(1), std::chrono::milliseconds(5));
    }
    std::uint64_t sent() const { return thread_sender ? thread_sender->sent() : frame_sender->sent(); }
};

class kelas : public ::testing::TestWithParam<sending> {};

const std::vector<std::string> names = {"Budi", "M. Rizky/50%", "Ñoño 😀 [kelas #2]"};

TEST_P(kelas, answers_recorded_while_the_server_is_down_arrive_exactly_once_when_it_starts) {
    const testing::temp_folder folder;
    const int port = free_port();
    ASSERT_GT(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";

    // A first game records while nothing listens, and closes.
    {
        game_side first(folder.path(), base, GetParam());
        for (int n = 0; n < 30; ++n) {
            first.log.record(answer(names[n % names.size()], n));
        }
        first.log.flush();
        first.step();
        EXPECT_EQ(first.log.unsent(1000).size(), 30u);
        EXPECT_EQ(first.sent(), 0u);
    }
    // The next one finds them waiting, records more, and the server comes up.
    game_side second(folder.path(), base, GetParam());
    for (int n = 30; n < 100; ++n) {
        second.log.record(answer(names[n % names.size()], n));
    }
    second.log.flush();
    std::map<std::string, outbox_answer> waiting;
    for (outbox_answer& a : second.log.unsent(1000)) {
        waiting[a.key] = std::move(a);
    }
    ASSERT_EQ(waiting.size(), 100u);

    const std::filesystem::path secret_file = folder.path() / "rahasia";
    testing::server_process server({"--listen", "127.0.0.1:" + std::to_string(port), "--db",
                                    (folder.path() / "skor.db").string(), "--quiet", "--secret-file",
                                    secret_file.string()},
                                   folder.path() / "err.txt");
    ASSERT_EQ(server.port(), port);
    ASSERT_TRUE(second.all_sent()) << server.errors();
    EXPECT_EQ(second.sent(), 100u);

    std::string secret;
    std::getline(std::ifstream(secret_file), secret);
    testing::raw_answer all = testing::http(port, "GET", "/kemajuan.json?auth=" + secret);
    ASSERT_EQ(all.status, 200) << all.body;
    json_read_result read = read_json(all.body);
    ASSERT_TRUE(read.ok()) << read.error();
    // Each answer once, under its player's key, as the outbox held it.
    std::map<std::string, int> times_seen;
    std::set<std::string> keys_of_players;
    for (json_member child : read.document().root().members()) {
        keys_of_players.insert(std::string(child.key));
        for (json_member a : child.value.members()) {
            const std::string key(a.key);
            ++times_seen[key];
            ASSERT_TRUE(waiting.contains(key)) << key;
            EXPECT_EQ(std::string(child.key), classroom_key(waiting[key].player)) << key;
            EXPECT_EQ("\"" + std::string(a.value.as_string()) + "\"", waiting[key].body) << key;
        }
    }
    std::set<std::string> expected_keys;
    for (const std::string& n : names) {
        expected_keys.insert(classroom_key(n));
    }
    EXPECT_EQ(keys_of_players, expected_keys);
    ASSERT_EQ(times_seen.size(), 100u);
    for (const auto& [key, count] : times_seen) {
        EXPECT_EQ(count, 1) << key;
    }
}

// Answers the server refuses (a name too long for its rules) are taken out one by one and hold up none of
// the others: those arrive, once each.
TEST_P(kelas, answers_the_server_refuses_do_not_hold_up_the_others) {
    const testing::temp_folder folder;
    const std::filesystem::path secret_file = folder.path() / "rahasia";
    testing::server_process server(server_arguments(folder.path()), folder.path() / "err.txt");
    const int port = server.port();
    ASSERT_GT(port, 0);
    game_side game(folder.path(), "http://127.0.0.1:" + std::to_string(port) + "/", GetParam());
    const std::string too_long(200, 'a');
    for (int n = 0; n < 6; ++n) {
        game.log.record(answer(n % 2 == 0 ? too_long : "Ani", n));
    }
    game.log.flush();
    ASSERT_TRUE(game.all_sent());
    EXPECT_EQ(game.sent(), 3u);
    EXPECT_EQ(game.log.answers(too_long).size(), 3u);

    std::string secret;
    std::getline(std::ifstream(secret_file), secret);
    testing::raw_answer held = testing::http(port, "GET", "/kemajuan.json?shallow=true&auth=" + secret);
    EXPECT_EQ(held.body, R"({"Ani":true})");
    held = testing::http(port, "GET", "/kemajuan/Ani.json?shallow=true&auth=" + secret);
    json_read_result read = read_json(held.body);
    ASSERT_TRUE(read.ok()) << held.body;
    EXPECT_EQ(read.document().root().size(), 3u);
}

// The browser's sender starts no request while the page says no (offline, or the answers not yet kept in
// IndexedDB), and sends what waited once it says yes.
TEST(frame_answer_sender, starts_no_round_while_the_page_says_no_and_sends_what_waited_once_it_says_yes) {
    const testing::temp_folder folder;
    testing::server_process server(server_arguments(folder.path()), folder.path() / "err.txt");
    const int port = server.port();
    ASSERT_GT(port, 0);
    game_side game(folder.path(), "http://127.0.0.1:" + std::to_string(port) + "/", sending::from_frames);
    game.may_send = false;
    for (int n = 0; n < 5; ++n) {
        game.log.record(answer("Ani", n));
    }
    game.log.flush();
    game.step();
    game.step();
    EXPECT_GE(game.asked, 2);
    EXPECT_EQ(game.http.pending(), 0u);
    EXPECT_EQ(game.log.unsent(1000).size(), 5u);

    game.may_send = true;
    ASSERT_TRUE(game.all_sent()) << server.errors();
    EXPECT_EQ(game.sent(), 5u);
}

INSTANTIATE_TEST_SUITE_P(senders, kelas, ::testing::Values(sending::on_a_thread, sending::from_frames),
                         [](const ::testing::TestParamInfo<sending>& p) {
                             return ::testing::PrintToString(p.param);
                         });

} // namespace
} // namespace kr
