#include "platform/progress/answer_log.h"

#include "platform/device/log.h"
#include "platform/json/json_writer.h"
#include "platform/settings/broken_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>

namespace kr {
namespace {

constexpr std::string_view module_name = "kemajuan";
constexpr int busy_wait_ms = 2000;
constexpr std::int64_t seconds_per_day = 86400;

constexpr const char* schema_sql =
    "CREATE TABLE IF NOT EXISTS answers (id INTEGER PRIMARY KEY, player TEXT NOT NULL, game TEXT NOT NULL, "
    "kind TEXT NOT NULL, subjects TEXT NOT NULL, given TEXT NOT NULL, right INTEGER NOT NULL, "
    "wrong_answer TEXT NOT NULL, level INTEGER NOT NULL, millis INTEGER NOT NULL, time INTEGER NOT NULL, "
    "day INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS answers_by_player ON answers (player, id);"
    "CREATE INDEX IF NOT EXISTS answers_by_day ON answers (day);"
    "CREATE TABLE IF NOT EXISTS day_totals (player TEXT NOT NULL, game TEXT NOT NULL, day INTEGER NOT NULL, "
    "right INTEGER NOT NULL, wrong INTEGER NOT NULL, PRIMARY KEY (player, game, day));"
    "CREATE TABLE IF NOT EXISTS outbox (key TEXT PRIMARY KEY, player TEXT NOT NULL, body TEXT NOT NULL) "
    "WITHOUT ROWID;"
    // The ids a classroom server has taken, by player: the id's milliseconds as a number and the rest
    // as text ("1766620800000-0123456789abcdef" is 1766620800000 and "0123456789abcdef"), half the size
    // of the id and an index, which a year of a classroom's answers feels.
    "CREATE TABLE IF NOT EXISTS sent (player TEXT NOT NULL, ms INTEGER NOT NULL, tail TEXT NOT NULL, "
    "PRIMARY KEY (player, ms, tail)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS removals (key TEXT PRIMARY KEY, player TEXT NOT NULL) WITHOUT ROWID;";
constexpr const char* outbox_sql = "INSERT OR IGNORE INTO outbox (key, player, body) VALUES (?1, ?2, ?3)";
constexpr const char* insert_sql = "INSERT INTO answers (player, game, kind, subjects, given, right, "
                                   "wrong_answer, level, millis, time, day) "
                                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
constexpr const char* count_day_sql =
    "INSERT INTO day_totals (player, game, day, right, wrong) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (player, game, day) DO UPDATE SET right = right + excluded.right, wrong = wrong + "
    "excluded.wrong";
constexpr const char* columns =
    "id, player, game, kind, subjects, given, right, wrong_answer, level, millis, time";

// Result codes that say the file is not a log we can read; anything else (a folder we may not write, a
// locked or full disk) leaves the file alone.
bool unreadable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
           primary == SQLITE_SCHEMA || primary == SQLITE_MISMATCH || primary == SQLITE_FORMAT;
}

struct statement {
    sqlite3_stmt* handle = nullptr;
    int rc = SQLITE_OK;
    statement(sqlite3* db, const char* sql) {
        rc = db == nullptr ? SQLITE_MISUSE : sqlite3_prepare_v2(db, sql, -1, &handle, nullptr);
    }
    ~statement() { sqlite3_finalize(handle); }
    statement(const statement&) = delete;
    statement& operator=(const statement&) = delete;
    bool ok() const { return rc == SQLITE_OK; }
    void bind(int index, std::string_view text) {
        if (rc == SQLITE_OK) {
            const char* bytes = text.data() != nullptr ? text.data() : "";
            rc = sqlite3_bind_text64(handle, index, bytes, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
    }
    void bind(int index, std::int64_t value) {
        if (rc == SQLITE_OK) {
            rc = sqlite3_bind_int64(handle, index, value);
        }
    }
    std::string text(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(handle, column));
        return bytes == nullptr
                   ? std::string()
                   : std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(handle, column)));
    }
    std::int64_t integer(int column) const { return sqlite3_column_int64(handle, column); }
    // Runs a statement that gives no rows and readies it for new bindings; SQLITE_OK when it ran.
    int run() {
        int result = rc == SQLITE_OK ? sqlite3_step(handle) : rc;
        result = result == SQLITE_DONE ? SQLITE_OK : result;
        sqlite3_reset(handle);
        rc = SQLITE_OK;
        return result;
    }
};

std::string number_list(const std::vector<std::int64_t>& numbers) {
    std::string text;
    for (const std::int64_t n : numbers) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(n);
    }
    return text;
}

std::vector<std::int64_t> read_number_list(std::string_view text) {
    std::vector<std::int64_t> numbers;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        std::int64_t n = 0;
        const auto [next, ec] = std::from_chars(p, end, n);
        if (ec == std::errc()) {
            numbers.push_back(n);
            p = next;
        } else {
            ++p;
        }
    }
    return numbers;
}

// A free text as one field of an outbox answer: "%" and ";" as %25 and %3B.
std::string outbox_field(std::string_view text) {
    std::string field;
    for (const char c : text) {
        field += c == '%' ? "%25" : c == ';' ? "%3B" : std::string(1, c);
    }
    return field;
}

// The answer as a classroom server keeps it, one text (its rules give the shape):
// "1766620800;kuis;2;0;1830;2000 20000;20000;mudah:Uang Rp2.000;Rp20.000".
std::string outbox_body(const answer_entry& e) {
    std::string body;
    append_json_string(body, std::to_string(e.time) + ";" + outbox_field(e.game) + ";" +
                                 std::to_string(e.level) + ";" + (e.right ? "1" : "0") + ";" +
                                 std::to_string(e.millis) + ";" + number_list(e.subjects) + ";" +
                                 number_list(e.given) + ";" + outbox_field(e.kind) + ";" +
                                 outbox_field(e.wrong_answer));
    return body;
}

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

} // namespace

std::int64_t utc_day(std::int64_t unix_seconds) {
    // Floor division, so that a time before 1970 falls on the day it belongs to.
    return unix_seconds >= 0 ? unix_seconds / seconds_per_day
                             : -((-unix_seconds + seconds_per_day - 1) / seconds_per_day);
}

answer_log::answer_log(const std::filesystem::path& folder, std::int64_t keep_days)
    : file_(folder / "kemajuan.db"), keep_days_(keep_days) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    int rc = open(file_.string());
    if (rc != SQLITE_OK && unreadable(rc) && !move_broken_file_aside(file_, module_name).empty()) {
        rc = open(file_.string());
    }
    if (rc != SQLITE_OK) {
        log_line(module_name, "cannot use " + file_.string() + " (" + sqlite3_errstr(rc) +
                                  "); answers are kept only until the game closes");
        in_memory_ = true;
        if (open(":memory:") != SQLITE_OK) {
            log_line(module_name, "cannot open a log in memory either; answers are not kept");
        }
    }
    start_writer();
}

int answer_log::open(const std::string& name) {
    sqlite3_close(db_);
    db_ = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db_, busy_wait_ms);
        // Checked before anything is written, so that a broken file is moved aside as it was found.
        statement check(db_, "PRAGMA quick_check");
        rc = check.rc;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(check.handle);
            if (rc == SQLITE_ROW) {
                rc = check.text(0) == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
            }
        }
    }
    if (rc == SQLITE_OK) {
        rc = exec(db_, "PRAGMA journal_mode = WAL");
    }
    if (rc == SQLITE_OK) {
        // In WAL mode each commit is in the log file once it returns: a killed process loses none.
        rc = exec(db_, "PRAGMA synchronous = NORMAL");
    }
    if (rc == SQLITE_OK) {
        rc = exec(db_, schema_sql);
    }
    if (rc != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    return rc;
}

std::uint64_t answer_log::written() const {
    const std::lock_guard lock(queue_mutex_);
    return written_;
}

bool answer_log::write_batch(const std::vector<answer_entry>& batch) {
    const std::lock_guard lock(db_mutex_);
    const auto write = [this, &batch] {
        int rc = exec(db_, "BEGIN IMMEDIATE");
        statement insert(db_, insert_sql);
        statement count(db_, count_day_sql);
        statement outbox(db_, outbox_sql);
        rc = rc == SQLITE_OK ? insert.rc : rc;
        rc = rc == SQLITE_OK ? count.rc : rc;
        rc = rc == SQLITE_OK ? outbox.rc : rc;
        for (const answer_entry& e : batch) {
            if (rc != SQLITE_OK) {
                break;
            }
            insert.rc = SQLITE_OK;
            insert.bind(1, e.player);
            insert.bind(2, e.game);
            insert.bind(3, e.kind);
            insert.bind(4, number_list(e.subjects));
            insert.bind(5, number_list(e.given));
            insert.bind(6, std::int64_t{e.right ? 1 : 0});
            insert.bind(7, e.wrong_answer);
            insert.bind(8, std::int64_t{e.level});
            insert.bind(9, e.millis);
            insert.bind(10, e.time);
            insert.bind(11, utc_day(e.time));
            rc = insert.rc == SQLITE_OK ? sqlite3_step(insert.handle) : insert.rc;
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
            sqlite3_reset(insert.handle);
            sqlite3_clear_bindings(insert.handle);
            if (rc != SQLITE_OK) {
                break;
            }
            count.bind(1, e.player);
            count.bind(2, e.game);
            count.bind(3, utc_day(e.time));
            count.bind(4, std::int64_t{e.right ? 1 : 0});
            count.bind(5, std::int64_t{e.right ? 0 : 1});
            rc = count.run();
            if (rc == SQLITE_OK && !e.key.empty()) {
                outbox.bind(1, e.key);
                outbox.bind(2, e.player);
                outbox.bind(3, outbox_body(e));
                rc = outbox.run();
            }
        }
        rc = rc == SQLITE_OK ? exec(db_, "COMMIT") : rc;
        if (rc != SQLITE_OK) {
            exec(db_, "ROLLBACK");
        }
        return rc;
    };
    int rc = db_ == nullptr ? SQLITE_CANTOPEN : write();
    // A file damaged while the game runs is moved aside too, and the answers go into a fresh one.
    if (rc != SQLITE_OK && unreadable(rc) && !in_memory_ &&
        !move_broken_file_aside(file_, module_name).empty() && open(file_.string()) == SQLITE_OK) {
        rc = write();
    }
    if (rc != SQLITE_OK) {
        log_line(module_name,
                 "could not write " + std::to_string(batch.size()) + " answers: " + sqlite3_errstr(rc));
        return false;
    }
    fold_old_detail();
    // Under the lock, so that keep_outbox() can take the callback back before what it calls goes away.
    const std::lock_guard callback_lock(queue_mutex_);
    if (outbox_written_ &&
        std::any_of(batch.begin(), batch.end(), [](const answer_entry& e) { return !e.key.empty(); })) {
        outbox_written_();
    }
    return true;
}

void answer_log::fold_old_detail() {
    // The newest day recorded sets the limit, so that answers recorded under a clock set back are never
    // the reason for dropping others. Every dropped answer is already counted in its day's totals.
    statement newest(db_, "SELECT max(day) FROM answers");
    if (!newest.ok() || sqlite3_step(newest.handle) != SQLITE_ROW) {
        return;
    }
    statement drop(db_, "DELETE FROM answers WHERE day < ?1");
    drop.bind(1, newest.integer(0) - keep_days_);
    if (!drop.ok() || sqlite3_step(drop.handle) != SQLITE_DONE) {
        log_line(module_name, std::string("could not drop old detail: ") + sqlite3_errmsg(db_));
    }
}

std::vector<answer_entry> answer_log::select_answers(const char* sql, std::string_view player,
                                                     std::int64_t limit) {
    flush();
    const std::lock_guard lock(db_mutex_);
    std::vector<answer_entry> found;
    statement rows(db_, sql);
    if (sqlite3_bind_parameter_count(rows.handle) > 0) {
        rows.bind(1, player);
    }
    if (sqlite3_bind_parameter_count(rows.handle) > 1) {
        rows.bind(2, limit);
    }
    while (rows.ok() && sqlite3_step(rows.handle) == SQLITE_ROW) {
        answer_entry& e = found.emplace_back();
        e.id = rows.integer(0);
        e.player = rows.text(1);
        e.game = rows.text(2);
        e.kind = rows.text(3);
        e.subjects = read_number_list(rows.text(4));
        e.given = read_number_list(rows.text(5));
        e.right = rows.integer(6) != 0;
        e.wrong_answer = rows.text(7);
        e.level = static_cast<std::int32_t>(rows.integer(8));
        e.millis = rows.integer(9);
        e.time = rows.integer(10);
    }
    return found;
}

std::vector<answer_entry> answer_log::answers(std::string_view player) {
    static const std::string sql =
        std::string("SELECT ") + columns + " FROM answers WHERE player = ?1 ORDER BY id";
    return select_answers(sql.c_str(), player);
}

std::vector<answer_entry> answer_log::recent_answers(std::string_view player, std::int64_t limit) {
    static const std::string sql = std::string("SELECT * FROM (SELECT ") + columns +
                                   " FROM answers WHERE player = ?1 ORDER BY id DESC LIMIT ?2) ORDER BY id";
    return select_answers(sql.c_str(), player, limit);
}

std::pair<std::int32_t, std::int32_t> answer_log::level_span(std::string_view player, std::string_view game) {
    flush();
    const std::lock_guard lock(db_mutex_);
    statement first(db_, "SELECT level FROM answers WHERE player = ?1 AND game = ?2 ORDER BY id LIMIT 1");
    first.bind(1, player);
    first.bind(2, game);
    statement highest(db_, "SELECT max(level) FROM answers WHERE player = ?1 AND game = ?2");
    highest.bind(1, player);
    highest.bind(2, game);
    if (!first.ok() || !highest.ok() || sqlite3_step(first.handle) != SQLITE_ROW ||
        sqlite3_step(highest.handle) != SQLITE_ROW) {
        return {0, 0};
    }
    return {static_cast<std::int32_t>(first.integer(0)), static_cast<std::int32_t>(highest.integer(0))};
}

std::vector<answer_entry> answer_log::all_answers() {
    static const std::string sql = std::string("SELECT ") + columns + " FROM answers ORDER BY id";
    return select_answers(sql.c_str(), {});
}

std::vector<std::string> answer_log::players() {
    flush();
    const std::lock_guard lock(db_mutex_);
    std::vector<std::string> names;
    statement rows(db_, "SELECT player FROM answers UNION SELECT player FROM day_totals ORDER BY 1");
    while (rows.ok() && sqlite3_step(rows.handle) == SQLITE_ROW) {
        names.push_back(rows.text(0));
    }
    return names;
}

std::vector<day_total> answer_log::day_totals(std::string_view player) {
    flush();
    const std::lock_guard lock(db_mutex_);
    std::vector<day_total> totals;
    statement rows(db_,
                   "SELECT game, day, right, wrong FROM day_totals WHERE player = ?1 ORDER BY day, game");
    rows.bind(1, player);
    while (rows.ok() && sqlite3_step(rows.handle) == SQLITE_ROW) {
        totals.push_back(day_total{rows.text(0), rows.integer(1), rows.integer(2), rows.integer(3)});
    }
    return totals;
}

std::int64_t answer_log::erase_player(std::string_view player) {
    flush();
    const std::lock_guard lock(db_mutex_);
    std::int64_t removed = 0;
    std::int64_t to_remove = 0;
    std::int64_t not_counted = 0;
    // What the classroom server has of this player goes to the removals, in the same transaction: what it
    // took, and what waits, which may be there already (a batch on its way now, or one whose reply was lost).
    const std::pair<const char*, std::int64_t*> steps[] = {
        {"INSERT OR IGNORE INTO removals (key, player) SELECT printf('%013d-%s', ms, tail), player FROM sent "
         "WHERE player = ?1 UNION ALL SELECT key, player FROM outbox WHERE player = ?1",
         &to_remove},
        {"DELETE FROM sent WHERE player = ?1", &not_counted},
        {"DELETE FROM answers WHERE player = ?1", &removed},
        {"DELETE FROM day_totals WHERE player = ?1", &removed},
        {"DELETE FROM outbox WHERE player = ?1", &removed}};
    int rc = exec(db_, "BEGIN IMMEDIATE");
    for (const auto& [sql, count] : steps) {
        if (rc != SQLITE_OK) {
            break;
        }
        statement drop(db_, sql);
        drop.bind(1, player);
        rc = drop.run();
        *count += sqlite3_changes(db_);
    }
    rc = rc == SQLITE_OK ? exec(db_, "COMMIT") : rc;
    if (rc != SQLITE_OK) {
        exec(db_, "ROLLBACK");
        log_line(module_name, std::string("could not erase a player's answers: ") + sqlite3_errstr(rc));
        return 0;
    }
    const std::lock_guard callback_lock(queue_mutex_);
    if (to_remove > 0 && outbox_written_) {
        outbox_written_();
    }
    return removed;
}

void answer_log::keep_outbox(std::function<void()> written) {
    const std::lock_guard lock(queue_mutex_);
    outbox_ = true;
    outbox_written_ = std::move(written);
}

std::string answer_log::next_key() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // One millisecond past the last id at least, so ids sort in the order the answers were recorded.
    const std::int64_t millis = std::max<std::int64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count(), last_key_ms_ + 1);
    last_key_ms_ = millis;
    char key[40];
    std::snprintf(key, sizeof key, "%013lld-%016llx", static_cast<long long>(millis),
                  static_cast<unsigned long long>(key_random_()));
    return key;
}

std::vector<outbox_answer> answer_log::unsent(std::size_t limit) {
    const std::lock_guard lock(db_mutex_);
    std::vector<outbox_answer> found;
    statement rows(db_, "SELECT key, player, body FROM outbox ORDER BY key LIMIT ?1");
    rows.bind(1, static_cast<std::int64_t>(limit));
    while (rows.ok() && sqlite3_step(rows.handle) == SQLITE_ROW) {
        found.push_back(outbox_answer{rows.text(0), rows.text(1), rows.text(2)});
    }
    return found;
}

void answer_log::run_for_each(const std::vector<std::string>& keys, std::initializer_list<const char*> sqls) {
    const std::lock_guard lock(db_mutex_);
    int rc = exec(db_, "BEGIN IMMEDIATE");
    std::vector<std::unique_ptr<statement>> statements;
    for (const char* sql : sqls) {
        statements.push_back(std::make_unique<statement>(db_, sql));
        rc = rc == SQLITE_OK ? statements.back()->rc : rc;
    }
    for (const std::string& key : keys) {
        for (const std::unique_ptr<statement>& s : statements) {
            if (rc != SQLITE_OK) {
                break;
            }
            s->bind(1, key);
            rc = s->run();
        }
    }
    rc = rc == SQLITE_OK ? exec(db_, "COMMIT") : rc;
    if (rc != SQLITE_OK) {
        exec(db_, "ROLLBACK");
        log_line(module_name,
                 std::string("could not note what the classroom server answered: ") + sqlite3_errstr(rc));
    }
}

void answer_log::mark_sent(const std::vector<std::string>& keys) {
    // An answer erased while it was on its way is among the removals already, and is not kept as sent.
    // Failing, they stay in the outbox and go again; the server keeps each id once.
    run_for_each(keys,
                 {"INSERT OR IGNORE INTO sent (player, ms, tail) SELECT player, CAST(substr(key, 1, 13) AS "
                  "INTEGER), substr(key, 15) FROM outbox WHERE key = ?1",
                  "DELETE FROM outbox WHERE key = ?1"});
}

void answer_log::mark_refused(const std::vector<std::string>& keys) {
    run_for_each(keys, {"DELETE FROM outbox WHERE key = ?1"});
}

std::vector<outbox_answer> answer_log::removals(std::size_t limit) {
    const std::lock_guard lock(db_mutex_);
    std::vector<outbox_answer> found;
    statement rows(db_, "SELECT key, player FROM removals ORDER BY key LIMIT ?1");
    rows.bind(1, static_cast<std::int64_t>(limit));
    while (rows.ok() && sqlite3_step(rows.handle) == SQLITE_ROW) {
        found.push_back(outbox_answer{rows.text(0), rows.text(1), "null"});
    }
    return found;
}

void answer_log::mark_removed(const std::vector<std::string>& keys) {
    run_for_each(keys, {"DELETE FROM removals WHERE key = ?1"});
}

} // namespace kr
