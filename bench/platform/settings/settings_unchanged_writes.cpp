// 1,000 writes of values the store already holds, as the loading screen makes them on every start, must
// leave the database untouched. Checked three ways: the store's own write counter, SQLite's data_version
// seen from a second connection, and the size and modification time of the database and its log. Run it
// under `strace -e trace=desc,fsync,fdatasync` to see that no system call touches the files between the
// two marker lines on standard error.
#include "platform/settings/settings_store.h"

#include "platform/device/log.h"
#include "tests/support/temp_folder.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace kr {
namespace {

struct file_state {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified{};
    bool operator==(const file_state&) const = default;
};

file_state state_of(const std::filesystem::path& file) {
    return {std::filesystem::file_size(file), std::filesystem::last_write_time(file)};
}

std::int64_t data_version(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &statement, nullptr);
    const std::int64_t version =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return version;
}

int run() {
    constexpr int rounds = 200;
    const testing::temp_folder folder;
    settings_store store(folder.path());
    // The loading screen's presets, in its order.
    const auto write_presets = [&store] {
        int unchanged = 0;
        unchanged += store.write_int("sound", 0) == write_outcome::unchanged;
        unchanged += store.write_float("voicevolume", 1.0f) == write_outcome::unchanged;
        unchanged += store.write_float("musicvolume", 1.0f) == write_outcome::unchanged;
        unchanged += store.write_float("volume", 1.0f) == write_outcome::unchanged;
        unchanged += store.write_float("volumeefek", 0.7f) == write_outcome::unchanged;
        return unchanged;
    };
    write_presets();

    sqlite3* watcher = nullptr;
    sqlite3_open(store.file().c_str(), &watcher);
    const std::filesystem::path log_file = store.file().string() + "-wal";
    const std::int64_t version_before = data_version(watcher);
    const std::uint64_t writes_before = store.database_writes();
    const file_state db_before = state_of(store.file());
    const file_state log_before = state_of(log_file);

    log_line("settings-bench", "unchanged writes begin");
    int unchanged = 0;
    for (int i = 0; i < rounds; ++i) {
        unchanged += write_presets();
    }
    log_line("settings-bench", "unchanged writes end");

    const std::int64_t version_after = data_version(watcher);
    sqlite3_close(watcher);
    const bool counter_same = store.database_writes() == writes_before;
    const bool version_same = version_after == version_before;
    const bool files_same = state_of(store.file()) == db_before && state_of(log_file) == log_before;
    std::printf("writes made:            %d\n", rounds * 5);
    std::printf("reported unchanged:     %d\n", unchanged);
    std::printf("database writes:        %llu -> %llu\n", static_cast<unsigned long long>(writes_before),
                static_cast<unsigned long long>(store.database_writes()));
    std::printf("data_version:           %lld -> %lld\n", static_cast<long long>(version_before),
                static_cast<long long>(version_after));
    std::printf("database and log files: %s\n", files_same ? "same size and time" : "CHANGED");
    const bool ok = unchanged == rounds * 5 && counter_same && version_same && files_same;
    std::printf("%s\n", ok ? "no disk write" : "FAILED: the disk was touched");
    return ok ? 0 : 1;
}

} // namespace
} // namespace kr

int main() {
    return kr::run();
}
