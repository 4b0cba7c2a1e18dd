#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kr {

// A stored value keeps its kind: an int32, a float or a text (the variant's index).
using setting_value = std::variant<std::int32_t, float, std::string>;

struct setting_entry {
    std::string key;
    setting_value value;
};

enum class write_outcome {
    written,   // the value is on disk and survives a kill of the process
    unchanged, // the key already held this kind and value: nothing was written
    failed,    // the disk refused it; the value holds for this run only (logged)
    refused,   // a float that is not a number: nothing was stored (logged)
};

enum class store_medium {
    file,        // settings.db in the data folder
    memory_only, // the folder could not be used: values last until the game closes
};

// The game's persistent key-value store: a SQLite file `settings.db` in the data folder.
//
// Keys are case-sensitive texts. Every value read comes from an in-memory copy of the table, so reading is
// cheap enough for every frame. A read of a missing key gives 0, 0.0f or "". A key read with a kind other
// than the one it was written with also reads as missing: the game reads every key with the kind it writes.
//
// Each write is its own committed transaction in write-ahead-log mode before the call returns, so it
// survives the process being killed at any moment. (With synchronous=NORMAL the log is not fsync'ed on
// every commit: a power cut may lose the latest writes, a crash or kill of the game does not.) A write of
// the kind and value a key already holds does not touch the disk.
//
// A file that SQLite cannot read as a database is renamed to `settings.db.broken-<UTC time>` (never
// deleted) and a fresh store starts in its place.
class settings_store {
  public:
    explicit settings_store(const std::filesystem::path& folder);
    ~settings_store();
    settings_store(const settings_store&) = delete;
    settings_store& operator=(const settings_store&) = delete;

    std::int32_t read_int(std::string_view key) const;
    float read_float(std::string_view key) const;
    std::string read_text(std::string_view key) const;

    write_outcome write_int(std::string_view key, std::int32_t value);
    write_outcome write_float(std::string_view key, float value);
    write_outcome write_text(std::string_view key, std::string_view value);
    // A value of whichever kind it holds, as the three writes above would store it.
    write_outcome write_value(std::string_view key, setting_value value);

    // Every entry with its kind, in byte order of the keys (the test driver's `settings` command).
    std::vector<setting_entry> entries() const;

    // How many writes reached the database since the store was opened.
    std::uint64_t database_writes() const { return database_writes_; }
    store_medium medium() const { return medium_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    struct cached {
        setting_value value;
        // False after a failed write, so that writing the same value again retries the disk.
        bool on_disk = true;
    };
    struct key_hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };

    const setting_value* find(std::string_view key) const;
    int load();
    int open(const std::string& name);
    void close();

    std::filesystem::path file_;
    store_medium medium_ = store_medium::file;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::unordered_map<std::string, cached, key_hash, std::equal_to<>> cache_;
    std::uint64_t database_writes_ = 0;
};

} // namespace kr
