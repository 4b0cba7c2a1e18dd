// What the score server does with bodies that are JSON only at a glance, and with database files it
// cannot use: over HTTP, on real SQLite files.
#include "server/score_server.h"

#include "tests/server/open_rules.h"
#include "tests/server/raw_http.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace kr {
namespace {

using testing::http;
using testing::raw_answer;

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put_file(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::filesystem::path> broken_files(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("skor.db.broken-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

score_server::settings server_settings(const std::filesystem::path& db) {
    score_server::settings config;
    config.db_path = db.string();
    config.log = score_server::access_log::off;
    config.rules = kr::testing::open_rules_text();
    return config;
}

class score_data_test : public ::testing::Test {
  protected:
    void SetUp() override {
        server_ = std::make_unique<score_server>(server_settings(folder_.path() / "skor.db"));
        ASSERT_TRUE(server_->start()) << server_->error();
    }
    raw_answer get(const std::string& target) { return http(server_->port(), "GET", target); }
    raw_answer put(const std::string& target, const std::string& body) {
        return http(server_->port(), "PUT", target, body);
    }

    kr::testing::temp_folder folder_;
    std::unique_ptr<score_server> server_;
};

TEST_F(score_data_test, a_repeated_name_keeps_its_last_value_before_anything_is_stored) {
    struct repeated {
        std::string target;
        std::string body;
        std::string stored;
    };
    const std::vector<repeated> cases = {
        {"/skor_kuis/Budi.json", R"({"userName":"Budi","userScore":5,"userScore":{"x":1}})",
         R"({"userName":"Budi","userScore":{"x":1}})"},
        {"/a.json", R"({"a":1,"a":2})", R"({"a":2})"},
        {"/b.json", R"({"k":{"x":1,"y":2},"k":3})", R"({"k":3})"},
        {"/c.json", R"({"k":{"x":1},"k":null,"j":true})", R"({"j":true})"},
    };
    for (const repeated& c : cases) {
        raw_answer stored = put(c.target, c.body);
        EXPECT_EQ(stored.status, 200) << c.body << ": " << stored.body;
        EXPECT_EQ(stored.body, c.stored) << c.body;
        EXPECT_EQ(get(c.target).body, c.stored) << c.body;
    }
    EXPECT_EQ(get("/skor_kuis.json").body, R"({"Budi":{"userName":"Budi","userScore":{"x":1}}})");
    EXPECT_EQ(get("/skor_kuis/Budi/userScore.json").body, R"({"x":1})");
    EXPECT_EQ(get("/skor_kuis/Budi/userScore/x.json").body, "1");
}

TEST_F(score_data_test, numbers_beyond_a_double_and_stray_bytes_after_a_word_are_refused) {
    const std::string table = R"({"Budi":{"userName":"Budi","userScore":120}})";
    ASSERT_EQ(put("/skor_kuis.json", table).status, 200);
    for (const std::string& body :
         {std::string("nullx "), std::string("falsex"), std::string("false0"), std::string(310, '9'),
          "-" + std::string(400, '1'), R"({"Budi":)" + std::string(330, '7') + "}", std::string("1e309")}) {
        raw_answer refused = put("/skor_kuis.json", body);
        EXPECT_EQ(refused.status, 400) << body;
        EXPECT_NE(refused.body.find("couldn't parse JSON"), std::string::npos) << refused.body;
    }
    EXPECT_EQ(get("/skor_kuis.json").body, table);
    // The words themselves still store what they mean.
    EXPECT_EQ(put("/skor_kuis/Budi/userName.json", " false ").body, "false");
    EXPECT_EQ(put("/skor_kuis/Budi/userName.json", "null").body, "null");
    EXPECT_EQ(get("/skor_kuis.json").body, R"({"Budi":{"userScore":120}})");
}

TEST(score_server_files, a_broken_file_is_moved_aside_whole_when_asked_and_a_fresh_table_starts) {
    kr::testing::temp_folder folder;
    const std::filesystem::path db = folder.path() / "skor.db";
    const std::string garbage =
        "this is not a database, it is a shopping list: rice, eggs\n" + std::string(5000, '?');
    put_file(db, garbage);
    put_file(db.string() + "-wal", "log of the broken file");
    put_file(db.string() + "-shm", "index of the broken file");

    // Refused, and left as it is, unless asked.
    score_server refusing(server_settings(db));
    EXPECT_FALSE(refusing.start());
    EXPECT_NE(refusing.error().find("it is not a database"), std::string::npos) << refusing.error();
    EXPECT_TRUE(file_bytes(db) == garbage);
    EXPECT_TRUE(broken_files(folder.path()).empty());

    score_server::settings config = server_settings(db);
    config.move_broken_db_aside = true;
    ::testing::internal::CaptureStderr();
    {
        score_server server(config);
        ASSERT_TRUE(server.start()) << server.error();
        const std::string log = ::testing::internal::GetCapturedStderr();
        const std::vector<std::filesystem::path> broken = broken_files(folder.path());
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_EQ(log, "scores: moved unreadable store aside to " + broken[0].string() + "\n");
        EXPECT_TRUE(file_bytes(broken[0]) == garbage);
        EXPECT_EQ(file_bytes(broken[0].string() + "-wal"), "log of the broken file");
        // The index is SQLite's own, rebuilt from the log whenever it looks at the file: it only has to
        // go along.
        EXPECT_TRUE(std::filesystem::exists(broken[0].string() + "-shm"));
        EXPECT_FALSE(std::filesystem::exists(db.string() + "-wal") &&
                     file_bytes(db.string() + "-wal") == "log of the broken file");

        EXPECT_EQ(http(server.port(), "GET", "/skor_kuis.json").body, "null");
        EXPECT_EQ(
            http(server.port(), "PUT", "/skor_kuis/Ani.json", R"({"userName":"Ani","userScore":3})").status,
            200);
    }
    // The fresh file is a score database: the next start takes it without a word.
    ::testing::internal::CaptureStderr();
    score_server again(config);
    ASSERT_TRUE(again.start()) << again.error();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(http(again.port(), "GET", "/skor_kuis/Ani/userScore.json").body, "3");
    EXPECT_EQ(broken_files(folder.path()).size(), 1u);
}

// A small file system of its own, which the test can fill or make read-only; the test is skipped where
// mounting is not allowed.
class own_file_system {
  public:
    explicit own_file_system(const std::filesystem::path& where, const char* options) : where_(where) {
        std::filesystem::create_directories(where_);
        mounted_ = ::mount("tmpfs", where_.c_str(), "tmpfs", 0, options) == 0;
    }
    ~own_file_system() {
        if (mounted_) {
            ::umount2(where_.c_str(), MNT_DETACH);
        }
    }
    bool mounted() const { return mounted_; }
    bool make_read_only(const char* options) {
        return ::mount("tmpfs", where_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options) == 0;
    }

  private:
    std::filesystem::path where_;
    bool mounted_ = false;
};

TEST(score_server_files, a_file_that_cannot_be_written_is_named_for_what_stops_it_and_kept) {
    kr::testing::temp_folder folder;
    const std::filesystem::path mount_point = folder.path() / "fs";
    own_file_system fs(mount_point, "size=256k");
    if (!fs.mounted()) {
        GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    }
    const std::filesystem::path db = mount_point / "skor.db";
    {
        score_server first(server_settings(db));
        ASSERT_TRUE(first.start()) << first.error();
        ASSERT_EQ(
            http(first.port(), "PUT", "/skor_kuis/Ani.json", R"({"userName":"Ani","userScore":3})").status,
            200);
    }
    const std::string saved = file_bytes(db);

    // Full: a new file cannot be set up next to one that takes all the room.
    put_file(mount_point / "filler", std::string(512 << 10, 'x'));
    score_server::settings full = server_settings(mount_point / "new.db");
    full.move_broken_db_aside = true;
    score_server on_full(full);
    EXPECT_FALSE(on_full.start());
    EXPECT_NE(on_full.error().find("the disk is full"), std::string::npos) << on_full.error();
    std::filesystem::remove(mount_point / "filler");

    ASSERT_TRUE(fs.make_read_only("size=256k"));
    for (const std::filesystem::path& file : {db, mount_point / "missing.db"}) {
        score_server::settings config = server_settings(file);
        config.move_broken_db_aside = true;
        score_server server(config);
        EXPECT_FALSE(server.start()) << file;
        EXPECT_NE(server.error().find("the file system is read-only"), std::string::npos) << server.error();
        EXPECT_EQ(server.error().find("not a database"), std::string::npos) << server.error();
    }
    EXPECT_TRUE(file_bytes(db) == saved);
    EXPECT_TRUE(broken_files(mount_point).empty());
}

} // namespace
} // namespace kr
