// The real kenal-rupiah-skor program, started as a process of its own.
#include "tests/server/open_rules.h"
#include "tests/server/raw_http.h"
#include "tests/server/server_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kr {
namespace {

using testing::http;
using testing::raw_answer;
using testing::server_process;

class score_program_test : public ::testing::Test {
  protected:
    std::string db() const { return (folder_.path() / "skor.db").string(); }
    std::filesystem::path log_file(const std::string& name) const { return folder_.path() / name; }

    kr::testing::temp_folder folder_;
};

TEST_F(score_program_test, announces_its_address_serves_logs_and_stops_on_signals) {
    for (int sig : {SIGTERM, SIGINT}) {
        server_process server(
            {"--db", db(), "--rules", kr::testing::open_rules_file, "--listen", "127.0.0.1:0"},
            log_file("err.txt"));
        int port = server.port();
        ASSERT_GT(port, 0);
        EXPECT_EQ(http(port, "PUT", "/skor/Budi.json", R"({"userName":"Budi","userScore":1})").status, 200);
        EXPECT_EQ(http(port, "GET", "/skor/Budi.json").body, R"({"userName":"Budi","userScore":1})");
        server.signal(sig);
        EXPECT_EQ(server.wait_exit(std::chrono::seconds(5)), 0);
        std::string log = server.errors();
        EXPECT_NE(log.find(" PUT /skor/Budi.json 200 "), std::string::npos) << log;
        EXPECT_NE(log.find(" GET /skor/Budi.json 200 "), std::string::npos) << log;
        EXPECT_EQ(log.find("userScore"), std::string::npos) << "the log must not hold bodies: " << log;
    }
}

TEST_F(score_program_test, help_and_bad_arguments) {
    server_process help({"--help"}, log_file("help.txt"));
    EXPECT_EQ(help.wait_exit(std::chrono::seconds(5)), 0);
    EXPECT_NE(help.all_output().find("Usage: kenal-rupiah-skor --db FILE"), std::string::npos);

    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--db"},
        {"--db", db(), "--listen", "nowhere"},
        {"--db", db(), "--listen", "127.0.0.1:70000"},
        {"--db", db(), "--max-body", "lots"},
        {"--db", db(), "--frobnicate"},
    };
    for (const std::vector<std::string>& args : bad) {
        server_process run(args, log_file("bad.txt"));
        EXPECT_EQ(run.wait_exit(std::chrono::seconds(5)), 2);
        EXPECT_NE(run.errors().find("kenal-rupiah-skor: "), std::string::npos);
    }
}

TEST_F(score_program_test, max_body_is_a_setting) {
    server_process server(
        {"--db", db(), "--rules", kr::testing::open_rules_file, "--max-body", "40", "--quiet"},
        log_file("err.txt"));
    int port = server.port();
    ASSERT_GT(port, 0);
    EXPECT_EQ(http(port, "PUT", "/skor/Budi.json", R"({"userName":"Budi","userScore":120})").status, 200);
    EXPECT_EQ(http(port, "PUT", "/skor/Budi.json", R"({"userName":"Budi Santoso","userScore":120})").status,
              413);
    EXPECT_EQ(http(port, "GET", "/skor/Budi.json").body, R"({"userName":"Budi","userScore":120})");
}

TEST_F(score_program_test, stores_numbers_as_the_nearest_double_in_their_shortest_form) {
    server_process server({"--db", db(), "--rules", kr::testing::open_rules_file, "--quiet"},
                          log_file("err.txt"));
    int port = server.port();
    ASSERT_GT(port, 0);
    struct stored_number {
        std::string body;
        std::string kept;
    };
    const std::vector<stored_number> cases = {
        // More digits than a double holds: the nearest double, not 0.
        {R"({"waktu":12.3456789012345678901})", R"({"waktu":12.345678901234567})"},
        {R"({"waktu":-5555555.55555555555555})", R"({"waktu":-5555555.555555556})"},
        // A negative zero is stored as 0, as JSON.stringify writes it.
        {R"({"waktu":-0e-6})", R"({"waktu":0})"},
    };
    for (const stored_number& c : cases) {
        raw_answer saved = http(port, "PUT", "/skor_kuis/Budi.json", c.body);
        EXPECT_EQ(saved.status, 200) << c.body;
        EXPECT_EQ(saved.body, c.kept) << c.body;
        EXPECT_EQ(http(port, "GET", "/skor_kuis/Budi.json").body, c.kept) << c.body;
    }
}

TEST_F(score_program_test, every_answered_write_survives_a_kill) {
    std::vector<std::string> answered;
    {
        server_process server({"--db", db(), "--rules", kr::testing::open_rules_file, "--quiet"},
                              log_file("err.txt"));
        int port = server.port();
        ASSERT_GT(port, 0);
        std::atomic<bool> go{true};
        std::vector<std::thread> writers;
        std::mutex answered_mutex;
        for (int w = 0; w < 4; ++w) {
            writers.emplace_back([&, w] {
                for (int i = 0; go; ++i) {
                    std::string name = "w" + std::to_string(w) + "n" + std::to_string(i);
                    raw_answer a =
                        http(port, "PUT", "/skor/" + name + ".json",
                             "{\"userName\":\"" + name + "\",\"userScore\":" + std::to_string(i) + "}");
                    if (a.status == 200) {
                        std::lock_guard<std::mutex> lock(answered_mutex);
                        answered.push_back(name);
                    } else if (a.status == 0) {
                        return;
                    }
                }
            });
        }
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard<std::mutex> lock(answered_mutex);
                if (answered.size() >= 400) {
                    break;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        server.signal(SIGKILL);
        EXPECT_EQ(server.wait_exit(std::chrono::seconds(5)), 128 + SIGKILL);
        go = false;
        for (std::thread& t : writers) {
            t.join();
        }
    }
    ASSERT_GE(answered.size(), 400u);

    server_process again({"--db", db(), "--rules", kr::testing::open_rules_file, "--quiet"},
                         log_file("err2.txt"));
    int port = again.port();
    ASSERT_GT(port, 0);
    std::string table = http(port, "GET", "/skor.json").body;
    std::size_t missing = 0;
    for (const std::string& name : answered) {
        if (table.find("\"" + name + "\":{\"userName\":\"" + name + "\"") == std::string::npos) {
            ++missing;
        }
    }
    EXPECT_EQ(missing, 0u) << "of " << answered.size() << " answered writes";
}

// Another program holding the file: the server refuses to start, or answers 503 and loses nothing.
class other_program_lock {
  public:
    explicit other_program_lock(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    ~other_program_lock() { sqlite3_close(db_); }
    bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  private:
    sqlite3* db_ = nullptr;
};

TEST_F(score_program_test, refuses_to_start_on_a_locked_or_foreign_database) {
    {
        other_program_lock other(db());
        ASSERT_TRUE(other.exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; CREATE TABLE mine(x)"));
        server_process server({"--db", db(), "--busy-timeout", "200"}, log_file("err.txt"));
        EXPECT_EQ(server.wait_exit(std::chrono::seconds(10)), 1);
        EXPECT_NE(server.errors().find("another program holds it locked"), std::string::npos)
            << server.errors();
        ASSERT_TRUE(other.exec("COMMIT"));
    }
    // The other program's database is left alone.
    server_process server({"--db", db()}, log_file("err2.txt"));
    EXPECT_EQ(server.wait_exit(std::chrono::seconds(10)), 1);
    EXPECT_NE(server.errors().find("belongs to another program"), std::string::npos) << server.errors();
}

TEST_F(score_program_test, a_write_lock_held_elsewhere_gives_503_and_loses_nothing) {
    server_process server(
        {"--db", db(), "--rules", kr::testing::open_rules_file, "--busy-timeout", "300", "--quiet"},
        log_file("err.txt"));
    int port = server.port();
    ASSERT_GT(port, 0);
    ASSERT_EQ(http(port, "PUT", "/skor/Budi.json", R"({"userName":"Budi","userScore":120})").status, 200);

    other_program_lock other(db());
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    raw_answer refused = http(port, "PUT", "/skor/Budi.json", R"({"userName":"Budi","userScore":1})");
    EXPECT_EQ(refused.status, 503);
    EXPECT_NE(refused.body.find("locked by another program"), std::string::npos) << refused.body;
    EXPECT_EQ(http(port, "GET", "/skor/Budi.json").body, R"({"userName":"Budi","userScore":120})");
    ASSERT_TRUE(other.exec("ROLLBACK"));

    EXPECT_EQ(http(port, "PUT", "/skor/Ani.json", R"({"userName":"Ani","userScore":7})").status, 200);
    EXPECT_EQ(http(port, "GET", "/skor.json").body,
              R"({"Ani":{"userName":"Ani","userScore":7},"Budi":{"userName":"Budi","userScore":120}})");
}

} // namespace
} // namespace kr
