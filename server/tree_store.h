#pragma once

#include "platform/json/json_value.h"
#include "server/index_rules.h"
#include "server/rest_query.h"
#include "server/tree_keys.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace kr {

class sqlite_connection;

// The index of a child (index_rule) is a table of (location, child, value, record): the encoded paths of
// the location and the child, the child's value in each record as value_order_key() gives it, and the
// record's encoded key. Its primary key is that order, so a query is one range of it read from either
// end. This is the statement that reads it, newest first (its plan is checked by a test): ?1 location, ?2
// child, ?3 and ?4 the lowest and highest value, ?5 the limit (-1: none).
extern const char* const child_index_last_sql;

// The answer of a read or a write: the JSON as stored, or an error text. refused is a request the store
// cannot answer (a text for the client: no index, an answer too large); stale a conditional write whose
// ETag no longer matches (body and etag are the value there now).
struct store_answer {
    enum class outcome { ok, busy, failed, refused, stale };
    store_answer() = default;
    store_answer(outcome r, std::string text) : result(r), body(std::move(text)) {}
    outcome result = outcome::ok;
    std::string body;
    // The value's ETag, when asked for.
    std::string etag;
    // The body holds objects keyed by non-negative integers (which Firebase may answer as arrays).
    bool integer_keys = false;
};

// One of the writes that a request makes together: value (null removes) at path.
struct write_part {
    tree_path path;
    json_view value;
};

struct write_options {
    // Write only when the value at the request's path has this ETag now.
    const std::string* if_match = nullptr;
    bool want_etag = false;
    // Answer the value at the request's path as stored.
    bool render = true;
    // The parts update children below the request's path (PATCH) rather than each replacing its place.
    bool merge = false;
};

// A write as it was committed, told to the commit observer: its place in the order of commits (from 1),
// the request's path, and each part's path and value as JSON ("null" where it removed).
struct committed_write {
    std::uint64_t sequence = 0;
    tree_path path;
    bool merge = false;
    std::vector<std::pair<tree_path, std::string>> parts;
};

// Called on the writer thread after each commit with the writes it made, in commit order. It may read
// with tree_store::read_here() and must not write.
using commit_observer = std::function<void(const std::vector<committed_write>&)>;
// Called on the writer thread with a value read between two commits.
using ordered_read_handler = std::function<void(store_answer)>;

// The score server's tree in one SQLite file (WAL): a row per leaf, keyed by its encoded path, so that a
// subtree is one range of the primary key and comes out in the order the answers need.
//
// Reads run on any thread, each on a connection of its own from a pool. Writes go to one writer thread
// that commits every write waiting at that moment in a single transaction (each in a savepoint of its
// own), so concurrent writers share the cost of a commit; write() returns only after the commit. A third
// thread copies the write-ahead log back into the database (a checkpoint) so that writers do not wait for
// that; the writer thread empties the log between two batches when it grows past its bound.
class tree_store {
  public:
    // What open() does with a file that is no score database (not SQLite, damaged, another program's):
    // refuse it, or move it aside (see move_broken_file_aside) and start a fresh one in its place.
    enum class broken_file { refuse, move_aside };

    struct settings {
        std::string path;
        int busy_timeout_ms = 5000;
        // The write-ahead log is emptied once it holds this many pages: 16 MB of 4 KB pages. It overshoots
        // by the commits made while that waits for the last readers, and by a single write larger than
        // that, until the write after it.
        int log_bound_pages = 4096;
        broken_file when_broken = broken_file::refuse;
        // The children indexed for queries (see child_index_query_sql); open() builds what is missing.
        std::vector<index_rule> indexes = {};
        // Answers larger than this are refused, as Firebase refuses reads over 256 MB.
        std::size_t max_answer_bytes = std::size_t{256} << 20;
    };

    // Opens or creates the database; nullptr and an error text that says what is wrong when that fails
    // (the file is locked by another program, is read-only, the disk is full, it is not a database, it
    // belongs to something else).
    static std::unique_ptr<tree_store> open(const settings& config, std::string& error);
    ~tree_store();
    tree_store(const tree_store&) = delete;
    tree_store& operator=(const tree_store&) = delete;

    // The value at path, or the part of its children that the query asks for (rest_query.h): ordered by
    // an indexed child through the index, by key or value in memory. shallow gives true for every child
    // that is an object.
    store_answer read(const tree_path& path, const rest_query& query = {}, bool want_etag = false);
    // Replaces the subtree at path with value (null or empty removes it, with any parent left empty);
    // answers the value as stored. The value must have passed check_data().
    store_answer write(const tree_path& path, json_view value);
    // Makes every part's write in one step, or none of them: with options.if_match only when the value
    // at path still has that ETag. The indexes change in the same transaction.
    store_answer write(const tree_path& path, std::vector<write_part> parts, write_options options);

    // Tells observer about every commit from now on (an empty one: no more).
    void observe_commits(commit_observer observer);
    // Reads path (with query) on the writer thread after the commits made so far and before any later
    // one, and gives the answer to then there: it holds every write told to the observer before and none
    // told after. Returns at once.
    void read_in_order(const tree_path& path, const rest_query& query, ordered_read_handler then);
    // A read made on the writer thread, from the commit observer or an ordered read's handler.
    store_answer read_here(const tree_path& path, const rest_query& query);

  private:
    struct write_job {
        const tree_path* path = nullptr;
        std::vector<write_part> parts;
        write_options options;
        bool done = false;
        store_answer answer;
    };
    struct connection;

    explicit tree_store(settings config);
    // broken tells whether the file was refused as unreadable.
    static std::unique_ptr<tree_store> open_file(const settings& config, std::string& error, bool& broken);
    std::unique_ptr<connection> take_reader(std::string& error);
    store_answer answer_query(connection& reader, const tree_path& path, const rest_query& query);
    // Builds the indexes of rules that the file lacks and drops those of rules no longer given, inside
    // the open transaction of the writer.
    static bool sync_indexes(connection& writer, const std::vector<index_rule>& rules);
    void give_back(std::unique_ptr<connection> reader);
    void run_writer();
    void commit_batch(std::vector<write_job*>& batch);
    void tell_observer(const std::vector<write_job*>& batch, const commit_observer& observer);
    store_answer apply_job(connection& w, const write_job& job);
    void run_checkpoints();
    void empty_log();
    static int on_wal_commit(void* self, ::sqlite3* db, const char* name, int pages);

    // SQLite's own automatic checkpoint starts at 1000 pages as well.
    static constexpr int passive_checkpoint_pages = 1000;

    settings config_;
    std::unique_ptr<connection> writer_connection_;

    std::mutex readers_mutex_;
    std::vector<std::unique_ptr<connection>> idle_readers_;

    std::mutex jobs_mutex_;
    std::condition_variable jobs_ready_;
    std::condition_variable jobs_done_;
    std::deque<write_job*> jobs_;
    struct ordered_read {
        tree_path path;
        rest_query query;
        ordered_read_handler then;
    };
    std::deque<ordered_read> ordered_reads_;
    commit_observer observer_;
    std::uint64_t sequence_ = 0;
    bool stopping_ = false;
    std::thread writer_;

    std::unique_ptr<connection> checkpoint_connection_;
    std::condition_variable checkpoint_wanted_;
    bool checkpoint_due_ = false;
    // Set and read by the writer thread alone.
    bool log_full_ = false;
    std::thread checkpointer_;
};

} // namespace kr
