// The classroom: answers recorded while the classroom server is down, also by a game closed before it
// came up, reach the real kenal-rupiah-skor over real HTTP once it starts, each exactly once; a child's
// "Hapus data" removes from it what this game sent of theirs, also when it came while the server was
// down or while their answers were on their way. The desktop's sender on its thread and the browser's
// from the frames alike.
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
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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
    std::uint64_t removed() const {
        return thread_sender ? thread_sender->removed() : frame_sender->removed();
    }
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
    testing::server_process server(
        {"--db", (folder.path() / "skor.db").string(), "--quiet", "--secret-file", secret_file.string()},
        folder.path() / "err.txt");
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

// A kenal-rupiah-skor on `port` keeping its data in the folder (the same data on each start).
std::unique_ptr<testing::server_process> start_server(const std::filesystem::path& folder, int port) {
    return std::make_unique<testing::server_process>(
        std::vector<std::string>{"--listen", "127.0.0.1:" + std::to_string(port), "--db",
                                 (folder / "skor.db").string(), "--quiet", "--secret-file",
                                 (folder / "rahasia").string()},
        folder / "err.txt");
}

// The ids the server holds under each child's key, read with the secret.
std::map<std::string, std::set<std::string>> held_ids(const std::filesystem::path& folder, int port) {
    std::string secret;
    std::getline(std::ifstream(folder / "rahasia"), secret);
    const testing::raw_answer all = testing::http(port, "GET", "/kemajuan.json?auth=" + secret);
    EXPECT_EQ(all.status, 200) << all.body;
    std::map<std::string, std::set<std::string>> held;
    json_read_result read = read_json(all.body);
    if (!read.ok() || !read.document().root().is_object()) {
        return held;
    }
    for (json_member child : read.document().root().members()) {
        for (json_member a : child.value.members()) {
            held[std::string(child.key)].insert(std::string(a.key));
        }
    }
    return held;
}

std::set<std::string> keys_of(const std::vector<outbox_answer>& answers) {
    std::set<std::string> keys;
    for (const outbox_answer& a : answers) {
        keys.insert(a.key);
    }
    return keys;
}

TEST_P(kelas, a_child_erased_while_the_server_is_down_leaves_it_when_it_is_back_and_nothing_goes_again) {
    const testing::temp_folder folder;
    const int port = free_port();
    ASSERT_GT(port, 0);
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
    const std::string erased = names[2];
    const std::string classmate = names[1];
    std::set<std::string> classmates_ids;
    {
        auto server = start_server(folder.path(), port);
        ASSERT_EQ(server->port(), port);
        game_side game(folder.path(), base, GetParam());
        for (int n = 0; n < 8; ++n) {
            game.log.record(answer(n % 2 == 0 ? erased : classmate, n));
        }
        game.log.flush();
        const std::set<std::string> all = keys_of(game.log.unsent(100));
        ASSERT_TRUE(game.all_sent()) << server->errors();
        const auto held = held_ids(folder.path(), port);
        ASSERT_EQ(held.size(), 2u);
        classmates_ids = held.at(classroom_key(classmate));
        EXPECT_EQ(held.at(classroom_key(erased)).size(), 4u);
        EXPECT_EQ(classmates_ids.size(), 4u);

        server.reset();
        game.log.erase_player(erased);
        EXPECT_EQ(game.log.removals(100).size(), 4u);
    }
    // The game is closed and opened again, and only then is the server back.
    game_side reopened(folder.path(), base, GetParam());
    EXPECT_EQ(reopened.log.removals(100).size(), 4u);
    auto server = start_server(folder.path(), port);
    ASSERT_EQ(server->port(), port);
    // The sender counts them after it has taken them out of kemajuan.db.
    ASSERT_TRUE(testing::eventually([&] {
        reopened.step();
        return reopened.removed() == 4;
    })) << server->errors();
    EXPECT_TRUE(reopened.log.removals(1).empty());
    const auto held = held_ids(folder.path(), port);
    EXPECT_EQ(held.size(), 1u);
    EXPECT_FALSE(held.contains(classroom_key(erased)));
    EXPECT_EQ(held.at(classroom_key(classmate)), classmates_ids);
    EXPECT_EQ(reopened.sent(), 0u);
    EXPECT_TRUE(reopened.log.unsent(1).empty());
}

// Whether a connection to the port has a request the server has not read yet: the kernel accepted it
// while the server was stopped (the listening socket's backlog), so a sender has taken its batch.
bool request_waiting(int port) {
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    std::getline(tcp, line);
    while (std::getline(tcp, line)) {
        unsigned local_port = 0;
        unsigned state = 0;
        unsigned long received = 0;
        // "  3: 0100007F:1F90 0100007F:D2B4 01 00000000:0000012A ...": local address, remote, state (01 is
        // established), bytes queued to send and to be read.
        const int read =
            std::sscanf(line.c_str(), " %*d: %*x:%x %*x:%*x %x %*x:%lx", &local_port, &state, &received);
        if (read == 3 && local_port == static_cast<unsigned>(port) && state == 1 && received > 0) {
            return true;
        }
    }
    return false;
}

// "Hapus data" pressed while the server holds back its reply to a batch of that child's answers: the
// batch is stored, and then removed again; the classmate's answers stay.
TEST_P(kelas, a_child_erased_while_their_answers_are_on_their_way_leaves_nothing_on_the_server) {
    const testing::temp_folder folder;
    const int port = free_port();
    ASSERT_GT(port, 0);
    auto server = start_server(folder.path(), port);
    ASSERT_EQ(server->port(), port);
    game_side game(folder.path(), "http://127.0.0.1:" + std::to_string(port) + "/", GetParam());
    game.log.record(answer("Ani", 0));
    game.log.record(answer("Ani", 1));
    ASSERT_TRUE(testing::eventually([&] {
        game.step();
        return game.sent() == 2;
    })) << server->errors();

    server->signal(SIGSTOP);
    ASSERT_TRUE(testing::eventually([&] { return server->stopped(); }));
    for (int n = 2; n < 6; ++n) {
        game.log.record(answer("Budi", n));
    }
    game.log.flush();
    const bool held_back = testing::eventually([&] {
        game.step();
        return request_waiting(port);
    });
    game.log.erase_player("Budi");
    server->signal(SIGCONT);
    ASSERT_TRUE(held_back);
    // The held batch is answered (or, its reply lost past the request's limit, it counts as failed), and
    // then its ids go as removals, which the sender counts once the server has answered them.
    ASSERT_TRUE(testing::eventually(
        [&] {
            game.step();
            return game.removed() > 0 && game.log.removals(1).empty();
        },
        std::chrono::seconds(60)))
        << server->errors();
    const auto held = held_ids(folder.path(), port);
    EXPECT_FALSE(held.contains("Budi"));
    EXPECT_EQ(held.at("Ani").size(), 2u);
    EXPECT_TRUE(game.log.unsent(1).empty());
}

// The browser's sender starts no request while the page says no (offline, or the answers not yet kept in
// IndexedDB), and sends what waited once it says yes.
TEST(frame_answer_sender, starts_no_round_while_the_page_says_no_and_sends_what_waited_once_it_says_yes) {
    const testing::temp_folder folder;
    const int port = free_port();
    ASSERT_GT(port, 0);
    auto server = start_server(folder.path(), port);
    ASSERT_EQ(server->port(), port);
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
    ASSERT_TRUE(game.all_sent()) << server->errors();
    EXPECT_EQ(game.sent(), 5u);
}

INSTANTIATE_TEST_SUITE_P(senders, kelas, ::testing::Values(sending::on_a_thread, sending::from_frames),
                         [](const ::testing::TestParamInfo<sending>& p) {
                             return ::testing::PrintToString(p.param);
                         });

} // namespace
} // namespace kr
