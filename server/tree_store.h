#pragma once

#include "platform/json/json_value.h"
#include "server/tree_keys.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace kr {

class sqlite_connection;

// The answer of a read or a write: the JSON as stored, or an error text.
struct store_answer {
    enum class outcome { ok, busy, failed };
    outcome result = outcome::ok;
    std::string body;
};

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
    };

    // Opens or creates the database; nullptr and an error text that says what is wrong when that fails
    // (the file is locked by another program, is read-only, the disk is full, it is not a database, it
    // belongs to something else).
    static std::unique_ptr<tree_store> open(const settings& config, std::string& error);
    ~tree_store();
    tree_store(const tree_store&) = delete;
    tree_store& operator=(const tree_store&) = delete;

    store_answer read(const tree_path& path);
    // Replaces the subtree at path with value (null or empty removes it, with any parent left empty);
    // answers the value as stored. The value must have passed check_data().
    store_answer write(const tree_path& path, json_ref value);

  private:
    struct write_job {
        const tree_path* path = nullptr;
        json_ref value;
        bool done = false;
        store_answer answer;
    };
    struct connection;

    explicit tree_store(settings config);
    // broken tells whether the file was refused as unreadable.
    static std::unique_ptr<tree_store> open_file(const settings& config, std::string& error, bool& broken);
    std::unique_ptr<connection> take_reader(std::string& error);
    void give_back(std::unique_ptr<connection> reader);
    void run_writer();
    void commit_batch(std::vector<write_job*>& batch);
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
