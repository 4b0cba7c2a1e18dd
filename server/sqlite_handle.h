#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kr {

// A prepared statement; parameters are always bound, never written into the SQL.
class sqlite_statement {
  public:
    sqlite_statement() = default;
    sqlite_statement(sqlite3* db, std::string_view sql);
    ~sqlite_statement();
    sqlite_statement(const sqlite_statement&) = delete;
    sqlite_statement& operator=(const sqlite_statement&) = delete;
    sqlite_statement(sqlite_statement&& other) noexcept;
    sqlite_statement& operator=(sqlite_statement&& other) noexcept;

    bool valid() const { return stmt_ != nullptr; }
    void bind_blob(int index, std::string_view bytes);
    void bind_int(int index, std::int64_t value);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    void reset();
    std::string_view column_blob(int index) const;
    std::int64_t column_int(int index) const;

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

// One connection to the database file.
class sqlite_connection {
  public:
    sqlite_connection() = default;
    ~sqlite_connection();
    sqlite_connection(const sqlite_connection&) = delete;
    sqlite_connection& operator=(const sqlite_connection&) = delete;

    // Opens (creating when asked) the file; false with error() on failure.
    enum class create { if_missing, never };
    bool open(const std::string& path, create mode, int busy_timeout_ms);
    // Runs SQL without parameters; false with error() on failure.
    bool exec(const char* sql);
    sqlite_statement prepare(std::string_view sql) { return sqlite_statement(db_, sql); }
    std::string error() const;
    int error_code() const;
    // What stands in the way, in words, from the last error and the system's reason for it: "the file
    // system is read-only", "permission denied", "the disk is full", "it is not a database", ...
    std::string problem() const;
    sqlite3* handle() const { return db_; }

  private:
    sqlite3* db_ = nullptr;
    std::string path_;
};

} // namespace kr
