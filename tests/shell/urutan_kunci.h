#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kr::testing {

// The keys of a settings file in the order they were first written: SQLite's row ids grow with each new key.
inline std::vector<std::string> urutan_kunci(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::vector<std::string> keys;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key FROM settings ORDER BY rowid", -1, &st, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                keys.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return keys;
}

} // namespace kr::testing
