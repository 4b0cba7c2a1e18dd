#include "platform/settings/settings_store.h"

#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace kr {
namespace {

using ::testing::HasSubstr;
using testing::temp_folder;

// A second, independent connection to the store's file, as another program would open it.
class raw_connection {
  public:
    explicit raw_connection(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db_); }
    ~raw_connection() { sqlite3_close(db_); }
    raw_connection(const raw_connection&) = delete;
    raw_connection& operator=(const raw_connection&) = delete;

    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
    std::int64_t number(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        const std::int64_t value =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    }

  private:
    sqlite3* db_ = nullptr;
};

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put_file(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<std::filesystem::path> broken_files(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("settings.db.broken-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

bool same_entry(const setting_value& a, const setting_value& b) {
    if (a.index() == 1 && b.index() == 1) {
        return std::bit_cast<std::uint32_t>(std::get<float>(a)) ==
               std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

TEST(settings_store, fresh_store_reads_every_key_as_missing) {
    const temp_folder folder;
    const settings_store store(folder.path() / "nested" / "kenal-rupiah");
    EXPECT_EQ(store.medium(), store_medium::file);
    EXPECT_TRUE(std::filesystem::exists(store.file()));
    for (const std::string_view key : {"ads", "limit_time", "", "nama0"}) {
        EXPECT_EQ(store.read_int(key), 0) << key;
        EXPECT_EQ(store.read_float(key), 0.0f) << key;
        EXPECT_EQ(store.read_text(key), "") << key;
    }
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(store.database_writes(), 0u);
}

TEST(settings_store, key_read_with_another_kind_reads_as_missing_and_a_new_kind_replaces_it) {
    const temp_folder folder;
    {
        settings_store store(folder.path());
        store.write_int("bulat", 7);
        store.write_float("pecahan", 0.5f);
        store.write_text("teks", "7");
        EXPECT_EQ(store.read_float("bulat"), 0.0f);
        EXPECT_EQ(store.read_text("bulat"), "");
        EXPECT_EQ(store.read_int("pecahan"), 0);
        EXPECT_EQ(store.read_text("pecahan"), "");
        EXPECT_EQ(store.read_int("teks"), 0);
        EXPECT_EQ(store.read_float("teks"), 0.0f);

        EXPECT_EQ(store.write_text("bulat", "tujuh"), write_outcome::written);
        EXPECT_EQ(store.read_int("bulat"), 0);
    }
    const settings_store reopened(folder.path());
    EXPECT_EQ(reopened.read_int("bulat"), 0);
    EXPECT_EQ(reopened.read_text("bulat"), "tujuh");
    EXPECT_EQ(reopened.read_float("pecahan"), 0.5f);
    EXPECT_EQ(reopened.read_text("teks"), "7");
}

TEST(settings_store, look_alike_keys_stay_distinct_and_entries_come_in_key_order) {
    const temp_folder folder;
    const std::vector<setting_entry> written = {
        {"volume_bgm", std::int32_t{1}}, {"bgm_volume", 0.25f}, {"volume", 0.5f}, {"Volume", 0.75f},
        {"VOLUME", std::int32_t{3}},     {"musicvolume", 1.0f}, {"nama1", "a"},   {"nama10", "b"},
    };
    {
        settings_store store(folder.path());
        for (const auto& [key, value] : written) {
            store.write_value(key, value);
        }
    }
    const settings_store reopened(folder.path());
    EXPECT_EQ(reopened.read_int("volume_bgm"), 1);
    EXPECT_EQ(reopened.read_float("bgm_volume"), 0.25f);
    EXPECT_EQ(reopened.read_float("volume"), 0.5f);
    EXPECT_EQ(reopened.read_float("Volume"), 0.75f);
    EXPECT_EQ(reopened.read_int("VOLUME"), 3);
    const std::vector<setting_entry> entries = reopened.entries();
    std::vector<std::string> keys;
    for (const auto& entry : entries) {
        keys.push_back(entry.key);
    }
    EXPECT_THAT(keys, ::testing::ElementsAre("VOLUME", "Volume", "bgm_volume", "musicvolume", "nama1",
                                             "nama10", "volume", "volume_bgm"));
}

TEST(settings_store, every_value_survives_reopening_exactly_with_its_kind) {
    const temp_folder folder;
    const std::vector<setting_entry> cases = {
        {"min", std::numeric_limits<std::int32_t>::min()},
        {"max", std::numeric_limits<std::int32_t>::max()},
        {"nol", std::int32_t{0}},
        {"minus_nol", -0.0f},
        {"tujuh_persepuluh", 0.7f},
        {"tak_hingga", std::numeric_limits<float>::infinity()},
        {"terkecil", std::numeric_limits<float>::denorm_min()},
        {"terbesar", std::numeric_limits<float>::max()},
        {"angka_sebagai_teks", "123"},
        {"pecahan_sebagai_teks", "1.5"},
        {"teks_kosong", ""},
        {"utf8", "Rp10.000,- \u2713 \u00e9"},
        {"nul", std::string("a\0b", 3)},
        {"panjang", std::string(1 << 20, 'x')},
        {"", "kunci kosong"},
        {std::string("k\0\u00e9", 4), std::int32_t{42}},
        {"12/23/2026 09:15:00", "kunci apa saja"},
    };
    {
        settings_store store(folder.path());
        for (const auto& [key, value] : cases) {
            EXPECT_EQ(store.write_value(key, value), write_outcome::written) << key;
        }
    }
    const settings_store reopened(folder.path());
    const std::vector<setting_entry> entries = reopened.entries();
    ASSERT_EQ(entries.size(), cases.size());
    for (const auto& [key, value] : cases) {
        const auto found =
            std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.key == key; });
        ASSERT_NE(found, entries.end()) << key;
        EXPECT_EQ(found->value.index(), value.index()) << key;
        EXPECT_TRUE(same_entry(found->value, value)) << key;
    }
    EXPECT_EQ(reopened.read_text("angka_sebagai_teks"), "123");
    EXPECT_EQ(reopened.read_int("angka_sebagai_teks"), 0);
}

TEST(settings_store, writing_the_value_already_held_touches_no_disk) {
    const temp_folder folder;
    settings_store store(folder.path());
    store.write_int("ads", 1);
    store.write_float("bgm_volume", 0.0f);
    store.write_text("limit_time", "12/23/2026 09:15:00");
    raw_connection watcher(store.file());
    const std::int64_t version = watcher.number("PRAGMA data_version");
    const std::uint64_t writes = store.database_writes();
    const std::filesystem::path log = store.file().string() + "-wal";
    const auto log_size = std::filesystem::file_size(log);
    const auto log_time = std::filesystem::last_write_time(log);
    const auto file_time = std::filesystem::last_write_time(store.file());

    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(store.write_int("ads", 1), write_outcome::unchanged);
        ASSERT_EQ(store.write_float("bgm_volume", 0.0f), write_outcome::unchanged);
        ASSERT_EQ(store.write_text("limit_time", "12/23/2026 09:15:00"), write_outcome::unchanged);
    }
    EXPECT_EQ(store.database_writes(), writes);
    EXPECT_EQ(watcher.number("PRAGMA data_version"), version);
    EXPECT_EQ(std::filesystem::file_size(log), log_size);
    EXPECT_EQ(std::filesystem::last_write_time(log), log_time);
    EXPECT_EQ(std::filesystem::last_write_time(store.file()), file_time);

    // The same number in another kind, the other zero, or another letter case is a new value.
    EXPECT_EQ(store.write_float("ads", 1.0f), write_outcome::written);
    EXPECT_EQ(store.write_float("bgm_volume", -0.0f), write_outcome::written);
    EXPECT_EQ(store.write_text("limit_time", "12/23/2026 09:15:01"), write_outcome::written);
    EXPECT_EQ(store.database_writes(), writes + 3);
    EXPECT_NE(watcher.number("PRAGMA data_version"), version);
}

TEST(settings_store, not_a_number_is_refused_and_the_old_value_kept) {
    const temp_folder folder;
    settings_store store(folder.path());
    store.write_float("volume", 0.5f);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store.write_float("volume", std::nanf("")), write_outcome::refused);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("settings: refused"));
    EXPECT_EQ(store.read_float("volume"), 0.5f);
    EXPECT_EQ(store.database_writes(), 1u);
}

TEST(settings_store, write_the_disk_refuses_holds_for_the_run_and_is_retried) {
    const temp_folder folder;
    settings_store store(folder.path());
    store.write_int("pos_materi", 1);
    raw_connection other(store.file());
    ASSERT_EQ(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store.write_int("pos_materi", 2), write_outcome::failed);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                HasSubstr("settings: could not write \"pos_materi\""));
    EXPECT_EQ(store.read_int("pos_materi"), 2);
    EXPECT_EQ(store.database_writes(), 1u);

    ASSERT_EQ(other.exec("ROLLBACK"), SQLITE_OK);
    EXPECT_EQ(store.write_int("pos_materi", 2), write_outcome::written);
    EXPECT_EQ(settings_store(folder.path()).read_int("pos_materi"), 2);
}

struct spoiled_file {
    const char* name;
    void (*spoil)(const std::filesystem::path& file);
};

class unreadable_store : public ::testing::TestWithParam<spoiled_file> {};

TEST_P(unreadable_store, is_moved_aside_whole_and_a_fresh_store_starts) {
    const temp_folder folder;
    const std::filesystem::path file = folder.path() / "settings.db";
    GetParam().spoil(file);
    const std::string original = file_bytes(file);
    put_file(file.string() + "-wal", "log of the broken store");

    ::testing::internal::CaptureStderr();
    {
        settings_store store(folder.path());
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(store.medium(), store_medium::file);
        EXPECT_TRUE(store.entries().empty());
        EXPECT_EQ(store.write_text("nama0", "Andi"), write_outcome::written);

        const std::vector<std::filesystem::path> broken = broken_files(folder.path());
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_EQ(log, "settings: moved unreadable store aside to " + broken[0].string() + "\n");
        EXPECT_EQ(file_bytes(broken[0]), original);
        EXPECT_EQ(file_bytes(broken[0].string() + "-wal"), "log of the broken store");
    }
    ::testing::internal::CaptureStderr();
    const settings_store reopened(folder.path());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(reopened.read_text("nama0"), "Andi");
    EXPECT_EQ(broken_files(folder.path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    settings_store, unreadable_store,
    ::testing::Values(
        spoiled_file{"garbage",
                     [](const std::filesystem::path& file) { put_file(file, std::string(5000, '?')); }},
        spoiled_file{"damaged_pages",
                     [](const std::filesystem::path& file) {
                         {
                             settings_store store(file.parent_path());
                             for (int i = 0; i < 500; ++i) {
                                 store.write_text("kunci" + std::to_string(i), std::string(100, 'v'));
                             }
                         }
                         std::string bytes = file_bytes(file);
                         ASSERT_GT(bytes.size(), 12000u);
                         std::fill(bytes.begin() + 4096, bytes.begin() + 12000, '\x5a');
                         put_file(file, bytes);
                     }},
        spoiled_file{"cut_short",
                     [](const std::filesystem::path& file) {
                         {
                             settings_store store(file.parent_path());
                             store.write_int("ads", 1);
                         }
                         put_file(file, file_bytes(file).substr(0, 60));
                     }},
        spoiled_file{"another_program_table",
                     [](const std::filesystem::path& file) {
                         raw_connection(file).exec("CREATE TABLE settings (name TEXT, data BLOB)");
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(settings_store, second_broken_file_in_the_same_second_keeps_the_first) {
    const temp_folder folder;
    const std::filesystem::path file = folder.path() / "settings.db";
    ::testing::internal::CaptureStderr();
    for (const char* garbage : {"pertama", "kedua"}) {
        put_file(file, std::string(3000, garbage[0]) + garbage);
        const settings_store store(folder.path());
    }
    ::testing::internal::GetCapturedStderr();
    std::vector<std::string> kept;
    for (const auto& broken : broken_files(folder.path())) {
        kept.push_back(file_bytes(broken));
    }
    EXPECT_THAT(kept, ::testing::UnorderedElementsAre(std::string(3000, 'p') + "pertama",
                                                      std::string(3000, 'k') + "kedua"));
}

TEST(settings_store, entries_whose_value_does_not_match_their_kind_are_skipped) {
    const temp_folder folder;
    {
        raw_connection raw(folder.path() / "settings.db");
        raw.exec("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
        raw.exec(
            "INSERT INTO settings VALUES ('baik', 0, 5), ('teks_sebagai_bulat', 0, 'abc'), "
            "('terlalu_besar', 0, 1099511627776), ('jenis_asing', 7, 1), ('teks_sebagai_pecahan', 1, 'x'), "
            "('kosong', 2, NULL)");
    }
    ::testing::internal::CaptureStderr();
    settings_store store(folder.path());
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("settings: ignoring the entry \"terlalu_besar\""));
    EXPECT_EQ(store.read_int("baik"), 5);
    EXPECT_EQ(store.read_int("terlalu_besar"), 0);
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_TRUE(broken_files(folder.path()).empty());

    EXPECT_EQ(store.write_int("terlalu_besar", 3), write_outcome::written);
    EXPECT_EQ(settings_store(folder.path()).read_int("terlalu_besar"), 3);
}

// A file left by a program killed halfway through a transaction in rollback-journal mode: the store
// plays the journal back and reads what was committed.
TEST(settings_store, write_cut_short_in_rollback_journal_mode_is_rolled_back) {
    const temp_folder folder;
    const std::filesystem::path file = folder.path() / "settings.db";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        raw_connection raw(file);
        raw.exec("PRAGMA cache_size = 5");
        raw.exec("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)");
        raw.exec("INSERT INTO settings VALUES ('ads', 0, 1)");
        raw.exec("BEGIN");
        raw.exec("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
                 "INSERT INTO settings SELECT 'k' || x, 2, hex(randomblob(50)) FROM n");
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(std::filesystem::exists(file.string() + "-journal"));

    const settings_store store(folder.path());
    EXPECT_EQ(store.medium(), store_medium::file);
    EXPECT_EQ(store.read_int("ads"), 1);
    EXPECT_EQ(store.entries().size(), 1u);
    EXPECT_TRUE(broken_files(folder.path()).empty());
}

struct unusable_place {
    const char* name;
    std::filesystem::path (*make)(const std::filesystem::path& scratch);
};

class unusable_folder : public ::testing::TestWithParam<unusable_place> {};

TEST_P(unusable_folder, keeps_values_in_memory_and_leaves_the_place_alone) {
    const temp_folder scratch;
    const std::filesystem::path folder = GetParam().make(scratch.path());
    ::testing::internal::CaptureStderr();
    settings_store store(folder);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                HasSubstr("settings last only until the game closes"));
    EXPECT_EQ(store.medium(), store_medium::memory_only);
    EXPECT_EQ(store.write_int("ads", 1), write_outcome::written);
    EXPECT_EQ(store.write_int("ads", 1), write_outcome::unchanged);
    EXPECT_EQ(store.read_int("ads"), 1);
    EXPECT_TRUE(broken_files(scratch.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(settings_store, unusable_folder,
                         ::testing::Values(unusable_place{"folder_is_a_file",
                                                          [](const std::filesystem::path& scratch) {
                                                              put_file(scratch / "berkas", "bukan folder");
                                                              return scratch / "berkas";
                                                          }},
                                           unusable_place{"store_is_a_folder",
                                                          [](const std::filesystem::path& scratch) {
                                                              std::filesystem::create_directory(
                                                                  scratch / "settings.db");
                                                              return scratch;
                                                          }}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kr
