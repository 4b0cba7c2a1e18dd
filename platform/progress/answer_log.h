#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;

namespace kr {

// One judged answer as the log keeps it. `subjects` are the things the question was about and `given`
// the ones a wrong answer put in their place (whole numbers the game chooses); `time` is seconds since
// the Unix epoch and `day` its UTC day number.
struct answer_entry {
    std::int64_t id = 0;
    std::string player;
    std::string game;
    std::string kind;
    std::vector<std::int64_t> subjects;
    std::vector<std::int64_t> given;
    bool right = false;
    std::string wrong_answer;
    std::int32_t level = 0;
    std::int64_t millis = 0;
    std::int64_t time = 0;
    // The answer's id on a classroom server, given when it is recorded while the log keeps an outbox:
    // the time in milliseconds (one past the last id's at least) and 64 random bits,
    // "1766620800000-0123456789abcdef", so ids sort in the order answers were recorded.
    std::string key;
};

// An answer waiting in the outbox: its id, its player and the JSON a classroom server keeps of it.
struct outbox_answer {
    std::string key;
    std::string player;
    std::string body;
};

// Right and wrong answers of a player in one game on one UTC day, kept after their detail is dropped.
struct day_total {
    std::string game;
    std::int64_t day = 0;
    std::int64_t right = 0;
    std::int64_t wrong = 0;
};

// The log of every judged answer: a SQLite file `kemajuan.db` in the data folder.
//
// `record` only queues the entry; a writer thread of the log commits what is queued in one transaction
// as soon as it wakes (write-ahead log, synchronous=NORMAL), so an entry is on disk moments after it was
// recorded and a kill of the process loses at most what was still queued. `flush` waits for the queue to
// be written. Each entry also counts toward its day's totals per player and game; detail older than
// `keep_days` days before the newest entry's day is dropped (its totals stay), so the file stays bounded.
// A file SQLite cannot read is moved aside as
// `kemajuan.db.broken-<UTC time>` and a fresh log starts; if the folder cannot be used the log lasts for
// this run only.
class answer_log {
  public:
    static constexpr std::int64_t default_keep_days = 90;

    explicit answer_log(const std::filesystem::path& folder, std::int64_t keep_days = default_keep_days);
    ~answer_log();
    answer_log(const answer_log&) = delete;
    answer_log& operator=(const answer_log&) = delete;

    void record(answer_entry entry);
    // Waits until everything recorded so far is written (or has failed to be, which is logged).
    void flush();

    // Every player with an entry or a daily total, in byte order.
    std::vector<std::string> players();
    // A player's detailed entries, oldest first (in the order they were recorded).
    std::vector<answer_entry> answers(std::string_view player);
    // A player's latest `limit` detailed entries, oldest first.
    std::vector<answer_entry> recent_answers(std::string_view player, std::int64_t limit);
    // The level of a player's first detailed entry in a game, and the highest level in its detail.
    std::pair<std::int32_t, std::int32_t> level_span(std::string_view player, std::string_view game);
    // A player's daily totals, in order of day and game: every day ever recorded, also those whose detail
    // has been dropped.
    std::vector<day_total> day_totals(std::string_view player);
    // Every detailed entry of every player, in the order recorded.
    std::vector<answer_entry> all_answers();
    // Removes everything kept under that player (also what waits in the outbox), and puts the ids of the
    // player's answers a classroom server has or may have (taken, or waiting) among the removals; gives
    // how many entries, totals and waiting answers went.
    std::int64_t erase_player(std::string_view player);

    // From now on every recorded answer also waits in an outbox in the file, under an id given as it is
    // recorded, until mark_sent() takes it out: what a crash or a closed game leaves there is still there
    // on the next run. `written` runs after each commit that added to the outbox or to the removals (on
    // the writer, or in erase_player()); a later call replaces it (an empty one: nothing runs), and once it
    // returns the old one is not called again.
    void keep_outbox(std::function<void()> written);
    // Up to `limit` answers of the outbox, oldest first.
    std::vector<outbox_answer> unsent(std::size_t limit);
    // The server has taken these answers: out of the outbox, their ids kept as sent (those erased since
    // they were taken from the outbox are among the removals already).
    void mark_sent(const std::vector<std::string>& keys);
    // The server will never take these: out of the outbox, and not kept as sent.
    void mark_refused(const std::vector<std::string>& keys);
    // Up to `limit` ids whose answers the server is to remove, oldest first, each with its player and
    // "null" as its body.
    std::vector<outbox_answer> removals(std::size_t limit);
    void mark_removed(const std::vector<std::string>& keys);

    // How many entries the writer has committed since the log was opened.
    std::uint64_t written() const;
    const std::filesystem::path& file() const { return file_; }
    bool in_memory() const { return in_memory_; }

  private:
    int open(const std::string& name);
    // The writer: a thread on the desktop; in the web game (no threads) record() commits at once.
    void start_writer();
    void writer_loop();
    bool write_batch(const std::vector<answer_entry>& batch);
    // A fresh outbox id; called under queue_mutex_.
    std::string next_key();
    void fold_old_detail();
    // Runs the statements for each key (as ?1) in one transaction, or none of them (with a line in the
    // log).
    void run_for_each(const std::vector<std::string>& keys, std::initializer_list<const char*> sqls);
    std::vector<answer_entry> select_answers(const char* sql, std::string_view player,
                                             std::int64_t limit = 0);

    std::filesystem::path file_;
    std::int64_t keep_days_;
    bool in_memory_ = false;
    // One connection, used by the writer thread for writes and by callers for reads; `db_mutex_` holds
    // them apart.
    sqlite3* db_ = nullptr;
    std::mutex db_mutex_;

    mutable std::mutex queue_mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<answer_entry> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    std::uint64_t written_ = 0;
    // Set by keep_outbox(); read by the writer under queue_mutex_.
    bool outbox_ = false;
    std::function<void()> outbox_written_;
    std::mt19937_64 key_random_{std::random_device{}()};
    std::int64_t last_key_ms_ = 0;
    std::thread writer_;
};

// The UTC day number of a Unix time (day 0 is 1970-01-01).
std::int64_t utc_day(std::int64_t unix_seconds);

} // namespace kr
