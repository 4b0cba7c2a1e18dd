#include "server/tree_store.h"

#include "platform/settings/broken_file.h"
#include "server/sqlite_handle.h"
#include "server/tree_json.h"

#include <sqlite3.h>

namespace kr {

namespace {

// "KRSK" in the file's header marks a score database.
constexpr std::int64_t application_id = 0x4B52534B;

bool is_busy(int code) {
    return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED;
}

store_answer failure(const sqlite_connection& db, std::string_view what) {
    store_answer answer;
    answer.result = is_busy(db.error_code()) ? store_answer::outcome::busy : store_answer::outcome::failed;
    answer.body = std::string(what).append(": ").append(db.error());
    return answer;
}

} // namespace

struct tree_store::connection {
    sqlite_connection db;
    sqlite_statement select_range;
    sqlite_statement delete_range;
    sqlite_statement delete_exact;
    sqlite_statement insert;

    bool prepare() {
        select_range =
            db.prepare("SELECT path, value FROM tree WHERE path >= ?1 AND path < ?2 ORDER BY path");
        delete_range = db.prepare("DELETE FROM tree WHERE path >= ?1 AND path < ?2");
        delete_exact = db.prepare("DELETE FROM tree WHERE path = ?1");
        insert = db.prepare("INSERT INTO tree (path, value) VALUES (?1, ?2)");
        return select_range.valid() && delete_range.valid() && delete_exact.valid() && insert.valid();
    }

    store_answer render(const std::string& prefix) {
        std::string upper = prefix + after_subtree;
        select_range.bind_blob(1, prefix);
        select_range.bind_blob(2, upper);
        subtree_writer writer;
        int step = SQLITE_ROW;
        bool well_formed = true;
        while ((step = select_range.step()) == SQLITE_ROW) {
            std::string_view path = select_range.column_blob(0);
            if (path.size() < prefix.size() ||
                !writer.add(path.substr(prefix.size()), select_range.column_blob(1))) {
                well_formed = false;
                break;
            }
        }
        select_range.reset();
        if (!well_formed) {
            return store_answer{store_answer::outcome::failed, "the database holds a malformed path"};
        }
        if (step != SQLITE_DONE) {
            return failure(db, "read failed");
        }
        return store_answer{store_answer::outcome::ok, writer.finish()};
    }

    // One write inside the open transaction; its changes stay only if the answer is ok.
    store_answer apply(const tree_path& path, json_ref value) {
        std::string prefix = encode_path(path);
        std::string upper = prefix + after_subtree;
        delete_range.bind_blob(1, prefix);
        delete_range.bind_blob(2, upper);
        int step = delete_range.step();
        delete_range.reset();
        if (step != SQLITE_DONE) {
            return failure(db, "write failed");
        }
        std::size_t leaves = 0;
        bool inserted = for_each_leaf(value, prefix, [&](std::string_view leaf_path, std::string_view json) {
            insert.bind_blob(1, leaf_path);
            insert.bind_blob(2, json);
            int done = insert.step();
            insert.reset();
            ++leaves;
            return done == SQLITE_DONE;
        });
        if (!inserted) {
            return failure(db, "write failed");
        }
        // A leaf standing where the new value needs a parent object gives way to it.
        if (leaves > 0) {
            std::string ancestor;
            for (std::size_t i = 0; i < path.size(); ++i) {
                delete_exact.bind_blob(1, ancestor);
                int done = delete_exact.step();
                delete_exact.reset();
                if (done != SQLITE_DONE) {
                    return failure(db, "write failed");
                }
                append_encoded_key(ancestor, path[i]);
            }
        }
        return render(prefix);
    }
};

tree_store::tree_store(settings config) : config_(std::move(config)) {}

std::unique_ptr<tree_store> tree_store::open(const settings& config, std::string& error) {
    bool broken = false;
    std::unique_ptr<tree_store> store = open_file(config, error, broken);
    if (store || !broken) {
        return store;
    }
    if (config.when_broken == broken_file::refuse) {
        error += "; the file is left as it is";
        return store;
    }
    if (move_broken_file_aside(config.path, "scores").empty()) {
        return nullptr;
    }
    return open_file(config, error, broken);
}

std::unique_ptr<tree_store> tree_store::open_file(const settings& config, std::string& error, bool& broken) {
    std::unique_ptr<tree_store> store(new tree_store(config));
    auto writer = std::make_unique<connection>();
    sqlite_connection& db = writer->db;
    auto refuse = [&](std::string what) {
        error = "cannot use the database " + config.path + ": " + what;
        if (db.handle() != nullptr && db.error_code() != SQLITE_OK && db.error() != what) {
            error += " (" + db.error() + ")";
        }
        return nullptr;
    };
    // Unreadable files: what SQLite cannot read, and SQLite files of another program or shape.
    auto refuse_broken = [&](std::string what) {
        broken = true;
        return refuse(std::move(what));
    };
    auto refuse_as_found = [&](std::string_view doing) {
        const int code = db.error_code() & 0xFF;
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
            return refuse_broken(db.problem());
        }
        return refuse(doing.empty() ? db.problem() : std::string(doing) + ": " + db.problem());
    };
    if (!db.open(config.path, sqlite_connection::create::if_missing, config.busy_timeout_ms)) {
        return refuse_as_found("");
    }
    // A file found unreadable is to be left exactly as it is, its log included.
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite_statement journal = db.prepare("PRAGMA journal_mode=WAL");
    if (!journal.valid() || journal.step() != SQLITE_ROW) {
        return refuse_as_found("");
    }
    if (journal.column_blob(0) != "wal") {
        return refuse("it cannot be switched to WAL mode");
    }
    journal = sqlite_statement();
    if (!db.exec("PRAGMA synchronous=FULL") || !db.exec("BEGIN IMMEDIATE")) {
        return refuse_as_found("it cannot be written");
    }
    sqlite_statement id = db.prepare("PRAGMA application_id");
    sqlite_statement tables = db.prepare("SELECT count(*) FROM sqlite_schema");
    if (!id.valid() || !tables.valid() || id.step() != SQLITE_ROW || tables.step() != SQLITE_ROW) {
        refuse_as_found("it cannot be read");
        db.exec("ROLLBACK");
        return nullptr;
    }
    std::int64_t found_id = id.column_int(0);
    std::int64_t table_count = tables.column_int(0);
    id = sqlite_statement();
    tables = sqlite_statement();
    if (found_id != application_id) {
        if (found_id != 0 || table_count != 0) {
            db.exec("ROLLBACK");
            return refuse_broken("it belongs to another program");
        }
        std::string mark = "PRAGMA application_id=" + std::to_string(application_id);
        if (!db.exec(mark.c_str()) ||
            !db.exec(
                "CREATE TABLE tree (path BLOB PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID")) {
            refuse_as_found("it cannot be set up");
            db.exec("ROLLBACK");
            return nullptr;
        }
    }
    if (!db.exec("COMMIT")) {
        refuse_as_found("it cannot be set up");
        db.exec("ROLLBACK");
        return nullptr;
    }
    if (!writer->prepare()) {
        return refuse_broken("its table is not a score table");
    }
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    auto checkpoints = std::make_unique<connection>();
    if (!checkpoints->db.open(config.path, sqlite_connection::create::never, config.busy_timeout_ms)) {
        return refuse("it cannot be opened twice");
    }
    // Checkpoints run on their own thread, not inside a writer's commit. A log that the writer starts over
    // (after a checkpoint that caught up while no one was reading) is cut back to the same bound.
    db.exec("PRAGMA wal_autocheckpoint=0");
    const std::string log_limit =
        "PRAGMA journal_size_limit=" + std::to_string(std::int64_t{config.log_bound_pages} * 4096);
    db.exec(log_limit.c_str());
    sqlite3_wal_hook(db.handle(), &tree_store::on_wal_commit, store.get());
    store->checkpoint_connection_ = std::move(checkpoints);
    store->writer_connection_ = std::move(writer);
    store->writer_ = std::thread([s = store.get()] { s->run_writer(); });
    store->checkpointer_ = std::thread([s = store.get()] { s->run_checkpoints(); });
    return store;
}

tree_store::~tree_store() {
    {
        std::lock_guard<std::mutex> lock(jobs_mutex_);
        stopping_ = true;
    }
    jobs_ready_.notify_all();
    checkpoint_wanted_.notify_all();
    if (writer_.joinable()) {
        writer_.join();
    }
    if (checkpointer_.joinable()) {
        checkpointer_.join();
    }
}

int tree_store::on_wal_commit(void* self, ::sqlite3*, const char*, int pages) {
    // Called by the writer thread inside its commit.
    auto* store = static_cast<tree_store*>(self);
    if (pages >= store->config_.log_bound_pages) {
        store->log_full_ = true;
    }
    if (pages >= passive_checkpoint_pages) {
        std::lock_guard<std::mutex> lock(store->jobs_mutex_);
        store->checkpoint_due_ = true;
        store->checkpoint_wanted_.notify_one();
    }
    return SQLITE_OK;
}

void tree_store::run_checkpoints() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(jobs_mutex_);
            checkpoint_wanted_.wait(lock, [&] { return stopping_ || checkpoint_due_; });
            if (stopping_) {
                return;
            }
            checkpoint_due_ = false;
        }
        // PASSIVE: copies what it can without waiting for readers or the writer.
        checkpoint_connection_->db.exec("PRAGMA wal_checkpoint(PASSIVE)");
    }
}

void tree_store::empty_log() {
    // A passive checkpoint never copies the frames that a reader still looks at, so under reads that
    // overlap without a pause the log only grows. This one runs between two batches, so that it need not
    // wait for the writer: it waits for the readers of older snapshots (new readers go on reading from
    // the database meanwhile), copies everything and empties the file. The writes that arrive meanwhile
    // wait for it, as long as the slowest of those reads. When it cannot finish within the busy timeout,
    // the next commit asks again.
    log_full_ = false;
    sqlite3_wal_checkpoint_v2(writer_connection_->db.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                              nullptr);
}

std::unique_ptr<tree_store::connection> tree_store::take_reader(std::string& error) {
    {
        std::lock_guard<std::mutex> lock(readers_mutex_);
        if (!idle_readers_.empty()) {
            std::unique_ptr<connection> reader = std::move(idle_readers_.back());
            idle_readers_.pop_back();
            return reader;
        }
    }
    auto reader = std::make_unique<connection>();
    if (!reader->db.open(config_.path, sqlite_connection::create::never, config_.busy_timeout_ms) ||
        !reader->db.exec("PRAGMA query_only=1") || !reader->prepare()) {
        error = "cannot open the database: " + reader->db.error();
        return nullptr;
    }
    return reader;
}

void tree_store::give_back(std::unique_ptr<connection> reader) {
    std::lock_guard<std::mutex> lock(readers_mutex_);
    idle_readers_.push_back(std::move(reader));
}

store_answer tree_store::read(const tree_path& path) {
    std::string error;
    std::unique_ptr<connection> reader = take_reader(error);
    if (!reader) {
        return store_answer{store_answer::outcome::failed, error};
    }
    store_answer answer = reader->render(encode_path(path));
    give_back(std::move(reader));
    return answer;
}

store_answer tree_store::write(const tree_path& path, json_ref value) {
    write_job job;
    job.path = &path;
    job.value = value;
    std::unique_lock<std::mutex> lock(jobs_mutex_);
    jobs_.push_back(&job);
    jobs_ready_.notify_one();
    jobs_done_.wait(lock, [&] { return job.done; });
    return std::move(job.answer);
}

void tree_store::run_writer() {
    for (;;) {
        std::vector<write_job*> batch;
        {
            std::unique_lock<std::mutex> lock(jobs_mutex_);
            jobs_ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) {
                return;
            }
            batch.assign(jobs_.begin(), jobs_.end());
            jobs_.clear();
        }
        commit_batch(batch);
        {
            std::lock_guard<std::mutex> lock(jobs_mutex_);
            for (write_job* job : batch) {
                job->done = true;
            }
        }
        jobs_done_.notify_all();
        if (log_full_) {
            empty_log();
        }
    }
}

void tree_store::commit_batch(std::vector<write_job*>& batch) {
    connection& w = *writer_connection_;
    if (!w.db.exec("BEGIN IMMEDIATE")) {
        store_answer answer = failure(w.db, "write failed");
        for (write_job* job : batch) {
            job->answer = answer;
        }
        return;
    }
    for (write_job* job : batch) {
        if (!w.db.exec("SAVEPOINT one_write")) {
            job->answer = failure(w.db, "write failed");
            continue;
        }
        job->answer = w.apply(*job->path, job->value);
        if (job->answer.result != store_answer::outcome::ok) {
            w.db.exec("ROLLBACK TO one_write");
        }
        w.db.exec("RELEASE one_write");
        if (sqlite3_get_autocommit(w.db.handle()) != 0) {
            // SQLite gave up the whole transaction (a full disk, an I/O error): nothing of it stays.
            store_answer answer = failure(w.db, "write failed");
            for (write_job* lost : batch) {
                lost->answer = answer;
            }
            return;
        }
    }
    if (!w.db.exec("COMMIT")) {
        store_answer answer = failure(w.db, "commit failed");
        w.db.exec("ROLLBACK");
        for (write_job* job : batch) {
            if (job->answer.result == store_answer::outcome::ok) {
                job->answer = answer;
            }
        }
    }
}

} // namespace kr
