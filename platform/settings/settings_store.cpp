#include "platform/settings/settings_store.h"

#include "platform/device/log.h"
#include "platform/settings/broken_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <type_traits>

namespace kr {
namespace {

constexpr std::string_view module_name = "settings";
constexpr int busy_wait_ms = 2000;

// The value column has no declared type, so SQLite keeps each value exactly as bound: a text "123"
// stays a text and is never turned into a number.
constexpr const char* create_sql = "CREATE TABLE IF NOT EXISTS settings ("
                                   "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
constexpr const char* upsert_sql =
    "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* select_sql = "SELECT key, kind, value FROM settings";

// Result codes that say the file is not a settings store we can read; anything else (a folder we may not
// write, a locked or full disk) leaves the file alone.
bool unreadable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
           primary == SQLITE_SCHEMA || primary == SQLITE_MISMATCH || primary == SQLITE_FORMAT;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Bound with its length, so a text may hold any bytes; one too long for SQLite fails as SQLITE_TOOBIG.
int bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may carry no pointer at all, which SQLite would bind as NULL.
    const char* bytes = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(statement, index, bytes, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

bool same_value(const setting_value& a, const setting_value& b) {
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* f = std::get_if<float>(&a)) {
        // Bit for bit, so that 0.0 and -0.0 are different values and each one is stored.
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

// A row as stored, or nothing when its kind and value do not belong together.
std::optional<setting_value> row_value(sqlite3_stmt* row) {
    const int type = sqlite3_column_type(row, 2);
    switch (sqlite3_column_int64(row, 1)) {
    case 0: {
        const sqlite3_int64 v = sqlite3_column_int64(row, 2);
        if (type != SQLITE_INTEGER || v < std::numeric_limits<std::int32_t>::min() ||
            v > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return setting_value{static_cast<std::int32_t>(v)};
    }
    case 1:
        if (type != SQLITE_FLOAT) {
            return std::nullopt;
        }
        return setting_value{static_cast<float>(sqlite3_column_double(row, 2))};
    case 2: {
        if (type != SQLITE_TEXT) {
            return std::nullopt;
        }
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
        return setting_value{std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 2)))};
    }
    default:
        return std::nullopt;
    }
}

// A write that a crash cut short in rollback-journal mode leaves a journal that only a connection that may
// write can play back; the read-only reader then reports SQLITE_READONLY. The first read plays it back.
int roll_back_interrupted_write(const std::filesystem::path& file) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(raw, busy_wait_ms);
        rc = exec(raw, "SELECT count(*) FROM sqlite_master");
    }
    sqlite3_close(raw);
    return rc;
}

} // namespace

settings_store::settings_store(const std::filesystem::path& folder) : file_(folder / "settings.db") {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Read first through a read-only connection: one that fails on a broken file leaves the file and its
    // log exactly as they were, so that they can be moved aside whole.
    int rc = std::filesystem::exists(file_, ec) ? load() : SQLITE_OK;
    if ((rc & 0xff) == SQLITE_READONLY && roll_back_interrupted_write(file_) == SQLITE_OK) {
        cache_.clear();
        rc = load();
    }
    if (rc != SQLITE_OK && unreadable(rc) && !move_broken_file_aside(file_, module_name).empty()) {
        cache_.clear();
        rc = SQLITE_OK;
    }
    if (rc == SQLITE_OK) {
        rc = open(file_.string());
    }
    if (rc != SQLITE_OK) {
        // Whatever could be read stays readable for this run; the file itself is left alone.
        log_line(module_name, "cannot use " + file_.string() + " (" + sqlite3_errstr(rc) +
                                  "); settings last only until the game closes");
        medium_ = store_medium::memory_only;
        if (open(":memory:") != SQLITE_OK) {
            log_line(module_name, "cannot open a store in memory either; settings are not kept");
        }
    }
}

settings_store::~settings_store() {
    close();
}

int settings_store::open(const std::string& name) {
    close();
    int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        // Another copy of the game may hold the file for a moment; wait for it rather than fail.
        sqlite3_busy_timeout(db_, busy_wait_ms);
        rc = exec(db_, "PRAGMA journal_mode = WAL");
    }
    if (rc == SQLITE_OK) {
        // In WAL mode each commit is in the log file when the write returns: a killed process loses none.
        rc = exec(db_, "PRAGMA synchronous = NORMAL");
    }
    if (rc == SQLITE_OK) {
        rc = exec(db_, create_sql);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_prepare_v3(db_, upsert_sql, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    }
    if (rc != SQLITE_OK) {
        close();
    }
    return rc;
}

int settings_store::load() {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, int (*)(sqlite3*)> reader(raw, sqlite3_close);
    if (rc != SQLITE_OK) {
        return rc;
    }
    sqlite3_busy_timeout(raw, busy_wait_ms);
    const auto first_text = [raw](const char* sql, std::string& text) {
        sqlite3_stmt* statement = nullptr;
        int result = sqlite3_prepare_v2(raw, sql, -1, &statement, nullptr);
        if (result == SQLITE_OK && (result = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* column = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            text = column != nullptr ? column : "";
            result = SQLITE_OK;
        } else if (result == SQLITE_DONE) {
            result = SQLITE_OK;
        }
        sqlite3_finalize(statement);
        return result;
    };
    std::string verdict;
    rc = first_text("PRAGMA quick_check", verdict);
    if (rc == SQLITE_OK && verdict != "ok") {
        rc = SQLITE_CORRUPT;
    }
    std::string table;
    if (rc == SQLITE_OK) {
        rc = first_text("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'settings'", table);
    }
    if (rc != SQLITE_OK || table.empty()) {
        return rc;
    }
    sqlite3_stmt* rows = nullptr;
    rc = sqlite3_prepare_v2(raw, select_sql, -1, &rows, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const auto* key_text = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        std::string key(key_text != nullptr ? key_text : "",
                        static_cast<std::size_t>(sqlite3_column_bytes(rows, 0)));
        if (std::optional<setting_value> value = row_value(rows)) {
            cache_.insert_or_assign(std::move(key), cached{std::move(*value), true});
        } else {
            log_line(module_name,
                     "ignoring the entry " + log_excerpt(key) + ": its value does not match its kind");
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(rows);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void settings_store::close() {
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

const setting_value* settings_store::find(std::string_view key) const {
    const auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second.value;
}

std::int32_t settings_store::read_int(std::string_view key) const {
    const setting_value* v = find(key);
    const std::int32_t* i = v != nullptr ? std::get_if<std::int32_t>(v) : nullptr;
    return i != nullptr ? *i : 0;
}

float settings_store::read_float(std::string_view key) const {
    const setting_value* v = find(key);
    const float* f = v != nullptr ? std::get_if<float>(v) : nullptr;
    return f != nullptr ? *f : 0.0f;
}

std::string settings_store::read_text(std::string_view key) const {
    const setting_value* v = find(key);
    const std::string* s = v != nullptr ? std::get_if<std::string>(v) : nullptr;
    return s != nullptr ? *s : std::string();
}

write_outcome settings_store::write_int(std::string_view key, std::int32_t value) {
    return write_value(key, setting_value{value});
}

write_outcome settings_store::write_float(std::string_view key, float value) {
    return write_value(key, setting_value{value});
}

write_outcome settings_store::write_text(std::string_view key, std::string_view value) {
    return write_value(key, setting_value{std::string(value)});
}

write_outcome settings_store::write_value(std::string_view key, setting_value value) {
    if (const float* f = std::get_if<float>(&value); f != nullptr && std::isnan(*f)) {
        log_line(module_name, "refused to store a value that is not a number under " + log_excerpt(key));
        return write_outcome::refused;
    }
    auto it = cache_.find(key);
    if (it != cache_.end() && it->second.on_disk && same_value(it->second.value, value)) {
        return write_outcome::unchanged;
    }
    bool stored = false;
    if (upsert_ != nullptr) {
        int rc = bind_text(upsert_, 1, key);
        if (rc == SQLITE_OK) {
            rc = sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
        }
        if (rc == SQLITE_OK) {
            rc = std::visit(
                [this](const auto& v) {
                    using type = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<type, std::int32_t>) {
                        return sqlite3_bind_int(upsert_, 3, v);
                    } else if constexpr (std::is_same_v<type, float>) {
                        return sqlite3_bind_double(upsert_, 3, static_cast<double>(v));
                    } else {
                        return bind_text(upsert_, 3, v);
                    }
                },
                value);
        }
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(upsert_);
        }
        stored = rc == SQLITE_DONE;
        if (!stored) {
            log_line(module_name, "could not write " + log_excerpt(key) + ": " + sqlite3_errstr(rc));
        }
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    if (stored) {
        ++database_writes_;
    }
    if (it == cache_.end()) {
        cache_.emplace(std::string(key), cached{std::move(value), stored});
    } else {
        it->second = cached{std::move(value), stored};
    }
    return stored ? write_outcome::written : write_outcome::failed;
}

std::vector<setting_entry> settings_store::entries() const {
    std::vector<setting_entry> all;
    all.reserve(cache_.size());
    for (const auto& [key, entry] : cache_) {
        all.push_back(setting_entry{key, entry.value});
    }
    std::sort(all.begin(), all.end(),
              [](const setting_entry& a, const setting_entry& b) { return a.key < b.key; });
    return all;
}

} // namespace kr
