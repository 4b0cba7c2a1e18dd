#include "server/sqlite_handle.h"

#include <sqlite3.h>

#include <utility>

namespace kr {

sqlite_statement::sqlite_statement(sqlite3* db, std::string_view sql) {
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_,
                           nullptr) != SQLITE_OK) {
        stmt_ = nullptr;
    }
}

sqlite_statement::~sqlite_statement() {
    sqlite3_finalize(stmt_);
}

sqlite_statement::sqlite_statement(sqlite_statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)) {}

sqlite_statement& sqlite_statement::operator=(sqlite_statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

void sqlite_statement::bind_blob(int index, std::string_view bytes) {
    // An empty blob, not NULL: the root's path is the empty blob.
    const char* data = bytes.data() != nullptr ? bytes.data() : "";
    sqlite3_bind_blob64(stmt_, index, data, bytes.size(), SQLITE_STATIC);
}

int sqlite_statement::step() {
    return sqlite3_step(stmt_);
}

void sqlite_statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::string_view sqlite_statement::column_blob(int index) const {
    const void* data = sqlite3_column_blob(stmt_, index);
    int size = sqlite3_column_bytes(stmt_, index);
    if (data == nullptr || size <= 0) {
        return {};
    }
    return std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

std::int64_t sqlite_statement::column_int(int index) const {
    return sqlite3_column_int64(stmt_, index);
}

sqlite_connection::~sqlite_connection() {
    sqlite3_close_v2(db_);
}

bool sqlite_connection::open(const std::string& path, create mode, int busy_timeout_ms) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (mode == create::if_missing) {
        flags |= SQLITE_OPEN_CREATE;
    }
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busy_timeout_ms);
    return true;
}

bool sqlite_connection::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string sqlite_connection::error() const {
    return db_ ? sqlite3_errmsg(db_) : "out of memory";
}

int sqlite_connection::error_code() const {
    return db_ ? sqlite3_errcode(db_) : SQLITE_NOMEM;
}

} // namespace kr
