#include "server/sqlite_handle.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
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

void sqlite_statement::bind_int(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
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
    path_ = path;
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

namespace {

// Why a file operation on path failed, looked up on the file and its folder: SQLite's own system error is
// often that of a fallback (a file that is missing once it could not be created).
std::string file_problem(const std::string& path, int system) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    auto denied = [](int error) {
        return error == EROFS ? "the file system is read-only" : "permission denied";
    };
    if (::access(folder.c_str(), F_OK) != 0) {
        return "its folder does not exist";
    }
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), R_OK | W_OK) != 0) {
        return denied(errno);
    }
    // The log and its index are made next to the file.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return denied(errno);
    }
    switch (system) {
    case ENOSPC:
    case EDQUOT:
        return "the disk is full";
    case EROFS:
    case EACCES:
    case EPERM:
        return denied(system);
    case 0:
        return {};
    default:
        return std::strerror(system);
    }
}

} // namespace

std::string sqlite_connection::problem() const {
    const int code = error_code() & 0xFF;
    if (code == SQLITE_FULL) {
        return "the disk is full";
    }
    if (code == SQLITE_CANTOPEN || code == SQLITE_IOERR || code == SQLITE_READONLY || code == SQLITE_PERM) {
        std::string why = file_problem(path_, db_ ? sqlite3_system_errno(db_) : 0);
        if (!why.empty()) {
            return why;
        }
    }
    switch (code) {
    case SQLITE_READONLY:
        return "it is read-only";
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "permission denied";
    case SQLITE_NOTADB:
        return "it is not a database";
    case SQLITE_CORRUPT:
        return "it is damaged";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "another program holds it locked";
    case SQLITE_CANTOPEN:
        return "it cannot be opened";
    case SQLITE_IOERR:
        return "the disk reports an error";
    default:
        return error();
    }
}

} // namespace kr
