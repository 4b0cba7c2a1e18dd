#include "server/tree_store.h"

#include "platform/json/json_writer.h"
#include "platform/settings/broken_file.h"
#include "server/etag.h"
#include "server/sqlite_handle.h"
#include "server/tree_json.h"
#include "server/value_order.h"

#include <sqlite3.h>

#include <algorithm>

namespace kr {

namespace {

// "KRSK" in the file's header marks a score database.
constexpr std::int64_t application_id = 0x4B52534B;

bool is_busy(int code) {
    return (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED;
}

constexpr const char* child_index_schema =
    "CREATE TABLE IF NOT EXISTS child_index (location BLOB NOT NULL, child BLOB NOT NULL, value BLOB NOT "
    "NULL, "
    "record BLOB NOT NULL, PRIMARY KEY (location, child, value, record)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS child_index_built (location BLOB NOT NULL, child BLOB NOT NULL, "
    "PRIMARY KEY (location, child)) WITHOUT ROWID";

constexpr const char* child_index_first_sql =
    "SELECT record FROM child_index WHERE location = ?1 AND child = ?2 AND value >= ?3 AND value <= ?4 "
    "ORDER BY value, record LIMIT ?5";

// Above every value_order_key.
const std::string highest_value = "\x07";

store_answer refused(std::string text) {
    return store_answer{store_answer::outcome::refused, std::move(text)};
}

std::string too_large_text() {
    return "Data requested exceeds the maximum size that can be accessed with a single request.";
}

// Whether a record key (encoded) is a non-negative integer.
bool natural_key(std::string_view encoded) {
    return encoded.size() == 5 && encoded[0] == '\x01' && static_cast<unsigned char>(encoded[1]) >= 0x80;
}

std::string shown_path(const tree_path& path) {
    std::string out;
    for (const std::string& key : path) {
        out += "/" + key;
    }
    return out.empty() ? "/" : out;
}

std::string joined(const tree_path& path) {
    std::string out;
    for (const std::string& key : path) {
        out += (out.empty() ? "" : "/") + key;
    }
    return out;
}

bool starts_with(const tree_path& path, const tree_path& prefix) {
    return prefix.size() <= path.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// A child of the node being read: its encoded key, its JSON and its order key.
struct child_value {
    std::string key;
    std::string json;
    std::string order;
};

} // namespace

const char* const child_index_last_sql =
    "SELECT record FROM child_index WHERE location = ?1 AND child = ?2 AND value >= ?3 AND value <= ?4 "
    "ORDER BY value DESC, record DESC LIMIT ?5";

namespace {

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
    sqlite_statement first_in_range;
    sqlite_statement last_in_range;
    sqlite_statement delete_range;
    sqlite_statement delete_exact;
    sqlite_statement insert;
    sqlite_statement index_first;
    sqlite_statement index_last;
    sqlite_statement index_insert;
    sqlite_statement index_delete_record;
    sqlite_statement index_delete_all;
    std::size_t max_answer_bytes = 0;

    bool prepare() {
        select_range =
            db.prepare("SELECT path, value FROM tree WHERE path >= ?1 AND path < ?2 ORDER BY path");
        first_in_range =
            db.prepare("SELECT path FROM tree WHERE path >= ?1 AND path < ?2 ORDER BY path LIMIT 1");
        last_in_range =
            db.prepare("SELECT path FROM tree WHERE path >= ?1 AND path < ?2 ORDER BY path DESC LIMIT 1");
        delete_range = db.prepare("DELETE FROM tree WHERE path >= ?1 AND path < ?2");
        delete_exact = db.prepare("DELETE FROM tree WHERE path = ?1");
        insert = db.prepare("INSERT INTO tree (path, value) VALUES (?1, ?2)");
        index_first = db.prepare(child_index_first_sql);
        index_last = db.prepare(child_index_last_sql);
        index_insert = db.prepare("INSERT OR REPLACE INTO child_index (location, child, value, record) "
                                  "VALUES (?1, ?2, ?3, ?4)");
        index_delete_record = db.prepare(
            "DELETE FROM child_index WHERE location = ?1 AND child = ?2 AND value = ?3 AND record = ?4");
        index_delete_all = db.prepare("DELETE FROM child_index WHERE location = ?1 AND child = ?2");
        return select_range.valid() && first_in_range.valid() && last_in_range.valid() &&
               delete_range.valid() && delete_exact.valid() && insert.valid() && index_first.valid() &&
               index_last.valid() && index_insert.valid() && index_delete_record.valid() &&
               index_delete_all.valid();
    }

    // Calls leaf(path, value) for every leaf of the subtree at prefix, in order; false stops.
    template <class handler> int scan(const std::string& prefix, handler&& leaf) {
        std::string upper = prefix + after_subtree;
        select_range.bind_blob(1, prefix);
        select_range.bind_blob(2, upper);
        int step = SQLITE_ROW;
        while ((step = select_range.step()) == SQLITE_ROW) {
            if (!leaf(select_range.column_blob(0), select_range.column_blob(1))) {
                step = SQLITE_ABORT;
                break;
            }
        }
        select_range.reset();
        return step;
    }

    // The encoded paths of the children of the node at prefix, each found with one seek past the one
    // before, so a node of many large children is not read whole: from its first child on (`from_end`
    // false) or from its last one back, at most `limit` (0: all). Empty with `leaf` set when the node is a
    // leaf itself.
    // Each child comes with whether it is a leaf.
    bool seek_children(const std::string& prefix, bool from_end, std::uint64_t limit,
                       std::vector<std::pair<std::string, bool>>& out, bool& leaf, std::string& error) {
        std::string lower = prefix;
        std::string upper = prefix + after_subtree;
        sqlite_statement& seek = from_end ? last_in_range : first_in_range;
        while (limit == 0 || out.size() < limit) {
            // Blobs are bound without a copy: each is kept until the statement is reset.
            seek.bind_blob(1, lower);
            seek.bind_blob(2, upper);
            const int step = seek.step();
            if (step != SQLITE_ROW) {
                seek.reset();
                if (step != SQLITE_DONE) {
                    error = "read failed: " + db.error();
                    return false;
                }
                break;
            }
            const std::string path(seek.column_blob(0));
            seek.reset();
            std::string_view rest = std::string_view(path).substr(prefix.size());
            std::string_view key;
            if (rest.empty()) {
                leaf = true;
                return true;
            }
            if (!take_encoded_key(rest, key)) {
                error = "the database holds a malformed path";
                return false;
            }
            std::string child = path.substr(0, path.size() - rest.size());
            if (from_end) {
                upper = child;
            } else {
                lower = child + after_subtree;
            }
            out.emplace_back(std::move(child), rest.empty());
        }
        if (from_end) {
            std::reverse(out.begin(), out.end());
        }
        return true;
    }

    store_answer render(const std::string& prefix) {
        subtree_writer writer;
        bool well_formed = true;
        bool fits = true;
        int step = scan(prefix, [&](std::string_view path, std::string_view value) {
            well_formed = path.size() >= prefix.size() && writer.add(path.substr(prefix.size()), value);
            fits = writer.size() <= max_answer_bytes;
            return well_formed && fits;
        });
        if (!well_formed) {
            return store_answer{store_answer::outcome::failed, "the database holds a malformed path"};
        }
        if (!fits) {
            return refused(too_large_text());
        }
        if (step != SQLITE_DONE) {
            return failure(db, "read failed");
        }
        store_answer answer{store_answer::outcome::ok, ""};
        answer.integer_keys = writer.integer_keys();
        answer.body = writer.finish();
        return answer;
    }

    // The children of the node at prefix, in key order; scalar is set when the node is a leaf itself.
    bool children(const std::string& prefix, bool shallow, std::vector<child_value>& out,
                  std::optional<std::string>& scalar, std::string& error) {
        std::optional<subtree_writer> writer;
        std::string_view current;
        std::size_t bytes = 0;
        std::string current_key;
        bool leaf_child = false;
        auto flush = [&] {
            if (!writer) {
                return;
            }
            child_value child{current_key, "", ""};
            if (shallow && !leaf_child) {
                child.json = "true";
            } else {
                child.json = writer->finish();
            }
            child.order = leaf_child ? leaf_order_key(child.json) : object_order_key();
            out.push_back(std::move(child));
            writer.reset();
        };
        bool ok = true;
        int step = scan(prefix, [&](std::string_view path, std::string_view value) {
            std::string_view rest = path.substr(prefix.size());
            if (rest.empty()) {
                scalar = std::string(value);
                return true;
            }
            std::string_view key;
            if (!take_encoded_key(rest, key)) {
                ok = false;
                return false;
            }
            if (!writer || key != current_key) {
                flush();
                current_key.assign(key);
                writer.emplace();
                leaf_child = rest.empty();
            }
            bytes += path.size() + value.size();
            if (bytes > max_answer_bytes) {
                error = too_large_text();
                return false;
            }
            ok = shallow && !leaf_child ? true : writer->add(rest, value);
            return ok;
        });
        (void)current;
        if (!error.empty()) {
            return false;
        }
        if (!ok) {
            error = "the database holds a malformed path";
            return false;
        }
        if (step != SQLITE_DONE) {
            error = "read failed: " + db.error();
            return false;
        }
        flush();
        return true;
    }

    // Calls entry(record, value) with the entry of one index for each record under prefix (the location
    // itself, or one record): its encoded key and its child's value_order_key().
    template <class handler>
    bool index_entries(const std::string& location, const std::string& child, const std::string& prefix,
                       handler&& entry) {
        std::string record;
        std::string value;
        bool have = false;
        bool ok = true;
        int step = scan(prefix, [&](std::string_view path, std::string_view json) {
            std::string_view rest = path.substr(location.size());
            std::string_view key;
            if (!take_encoded_key(rest, key)) {
                return true; // the location itself is a leaf: no records
            }
            if (!have || key != record) {
                if (have && !entry(record, value.empty() ? null_order_key() : value)) {
                    ok = false;
                    return false;
                }
                record.assign(key);
                value.clear();
                have = true;
            }
            if (rest.size() >= child.size() && rest.substr(0, child.size()) == child) {
                value = rest.size() == child.size() ? leaf_order_key(json) : object_order_key();
            }
            return true;
        });
        return ok && step == SQLITE_DONE &&
               (!have || entry(record, value.empty() ? null_order_key() : value));
    }

    bool index_records(const std::string& location, const std::string& child, const std::string& prefix) {
        return index_entries(location, child, prefix, [&](std::string_view record, std::string_view value) {
            return run(index_insert, {location, child, value, record});
        });
    }

    // The value of one record in one index; nullopt when there is no such record. false on failure.
    bool record_entry(const std::string& location, const std::string& child, const std::string& record,
                      std::optional<std::string>& value) {
        value.reset();
        return index_entries(location, child, location + record, [&](std::string_view, std::string_view v) {
            value.emplace(v);
            return true;
        });
    }

    bool run(sqlite_statement& statement, std::initializer_list<std::string_view> blobs) {
        int i = 1;
        for (std::string_view blob : blobs) {
            statement.bind_blob(i++, blob);
        }
        int done = statement.step();
        statement.reset();
        return done == SQLITE_DONE;
    }

    // A write's effect on one index: a write at or above the location rebuilds it, a write inside a
    // record changes that record's entry, when its value changed.
    struct index_change {
        std::string location;
        std::string child;
        std::string record;
        bool whole = false;
        std::optional<std::string> before;
    };

    bool changes_before(const std::vector<index_rule>& indexes, const tree_path& path,
                        std::vector<index_change>& changes) {
        for (const index_rule& rule : indexes) {
            index_change change{encode_path(rule.location), encode_path(rule.child), "", false, std::nullopt};
            if (starts_with(rule.location, path)) {
                change.whole = true;
            } else if (starts_with(path, rule.location)) {
                append_encoded_key(change.record, path[rule.location.size()]);
                if (!record_entry(change.location, change.child, change.record, change.before)) {
                    return false;
                }
            } else {
                continue;
            }
            changes.push_back(std::move(change));
        }
        return true;
    }

    bool reindex(const std::vector<index_change>& changes) {
        for (const index_change& c : changes) {
            if (c.whole) {
                if (!run(index_delete_all, {c.location, c.child}) ||
                    !index_records(c.location, c.child, c.location)) {
                    return false;
                }
                continue;
            }
            std::optional<std::string> after;
            if (!record_entry(c.location, c.child, c.record, after)) {
                return false;
            }
            if (after == c.before) {
                continue;
            }
            if ((c.before && !run(index_delete_record, {c.location, c.child, *c.before, c.record})) ||
                (after && !run(index_insert, {c.location, c.child, *after, c.record}))) {
                return false;
            }
        }
        return true;
    }

    // One write inside the open transaction; its changes stay only if the answer is ok.
    store_answer apply(const tree_path& path, json_view value, const std::vector<index_rule>& indexes) {
        std::vector<index_change> changes;
        if (!changes_before(indexes, path, changes)) {
            return failure(db, "index read failed");
        }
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
        if (!reindex(changes)) {
            return failure(db, "index update failed");
        }
        return store_answer{};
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
    if (!db.exec(child_index_schema)) {
        refuse_as_found("its indexes cannot be set up");
        db.exec("ROLLBACK");
        return nullptr;
    }
    if (!writer->prepare()) {
        db.exec("ROLLBACK");
        return refuse_broken("its table is not a score table");
    }
    if (!sync_indexes(*writer, config.indexes)) {
        refuse_as_found("its indexes cannot be set up");
        db.exec("ROLLBACK");
        return nullptr;
    }
    if (!db.exec("COMMIT")) {
        refuse_as_found("it cannot be set up");
        db.exec("ROLLBACK");
        return nullptr;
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

store_answer tree_store::read(const tree_path& path, const rest_query& query, bool want_etag) {
    std::string error;
    std::unique_ptr<connection> reader = take_reader(error);
    if (!reader) {
        return store_answer{store_answer::outcome::failed, error};
    }
    reader->max_answer_bytes = config_.max_answer_bytes;
    store_answer answer;
    if (query.filtered() || query.shallow) {
        // One snapshot for all the statements of a query.
        reader->db.exec("BEGIN");
        answer = answer_query(*reader, path, query);
        reader->db.exec("COMMIT");
    } else {
        answer = reader->render(encode_path(path));
    }
    give_back(std::move(reader));
    if (want_etag && answer.result == store_answer::outcome::ok) {
        answer.etag = etag_of(answer.body);
    }
    return answer;
}

namespace {

std::string bound_key(const std::optional<std::string>& json, bool key_order) {
    json_read_result read = read_json(*json, 1);
    if (!key_order) {
        return value_order_key(read.document().root());
    }
    std::string encoded;
    append_encoded_key(encoded, read.document().root().as_string());
    return encoded;
}

// The children kept by a query's limits, from those in order.
template <class item> void apply_limits(std::vector<item>& items, const rest_query& query) {
    if (query.limit_first && items.size() > *query.limit_first) {
        items.resize(static_cast<std::size_t>(*query.limit_first));
    }
    if (query.limit_last && items.size() > *query.limit_last) {
        items.erase(items.begin(), items.end() - static_cast<std::ptrdiff_t>(*query.limit_last));
    }
}

void append_member(std::string& out, std::string_view encoded_key, std::string_view json) {
    out.push_back(out.size() == 1 ? '{' : ',');
    std::string key;
    append_decoded_key(key, encoded_key);
    append_json_string(out, key);
    out.push_back(':');
    out.append(json);
}

} // namespace

store_answer tree_store::answer_query(connection& reader, const tree_path& path, const rest_query& query) {
    std::string prefix = encode_path(path);
    std::string low = "";
    std::string high = highest_value;
    bool key_order = query.order_by == rest_query::order::key;
    if (query.equal_to) {
        low = high = bound_key(query.equal_to, key_order);
    }
    if (query.start_at) {
        low = bound_key(query.start_at, key_order);
    }
    if (query.end_at) {
        high = bound_key(query.end_at, key_order);
    }
    store_answer answer;
    std::string out = " ";
    const bool unbounded = !query.start_at && !query.end_at && !query.equal_to;
    // A node's names (shallow), or its last children by key: a seek for each child, not a read of all.
    if ((query.shallow && !query.filtered()) ||
        (key_order && unbounded && query.limit_last && !query.shallow)) {
        std::vector<std::pair<std::string, bool>> children;
        bool leaf = false;
        std::string error;
        if (!reader.seek_children(prefix, !query.shallow, query.shallow ? 0 : *query.limit_last, children,
                                  leaf, error)) {
            return store_answer{store_answer::outcome::failed, error};
        }
        if (leaf) {
            return reader.render(prefix);
        }
        for (const auto& [child, leaf_child] : children) {
            const std::string_view key = std::string_view(child).substr(prefix.size());
            if (query.shallow && !leaf_child) {
                append_member(out, key, "true");
                continue;
            }
            store_answer one = reader.render(child);
            if (one.result != store_answer::outcome::ok) {
                return one;
            }
            answer.integer_keys =
                answer.integer_keys || (!query.shallow && (one.integer_keys || natural_key(key)));
            append_member(out, key, one.body);
            if (out.size() > config_.max_answer_bytes) {
                return refused(too_large_text());
            }
        }
        answer.body = out.size() == 1 ? (query.filtered() ? "{}" : "null") : out.substr(1) + "}";
        return answer;
    }
    if (query.order_by == rest_query::order::child) {
        auto rule =
            std::find(config_.indexes.begin(), config_.indexes.end(), index_rule{path, query.order_child});
        if (rule == config_.indexes.end()) {
            return refused("Index not defined, add \".indexOn\": \"" + joined(query.order_child) +
                           "\", for path \"" + shown_path(path) + "\", to the rules");
        }
        bool last = query.limit_last.has_value();
        sqlite_statement& statement = last ? reader.index_last : reader.index_first;
        std::uint64_t limit = last ? *query.limit_last : query.limit_first.value_or(0);
        // Blobs are bound without a copy: each must outlive the statement's steps.
        const std::string child = encode_path(query.order_child);
        statement.bind_blob(1, prefix);
        statement.bind_blob(2, child);
        statement.bind_blob(3, low);
        statement.bind_blob(4, high);
        statement.bind_int(5, limit == 0 || limit > INT64_MAX ? -1 : static_cast<std::int64_t>(limit));
        std::vector<std::string> records;
        int step = SQLITE_ROW;
        while ((step = statement.step()) == SQLITE_ROW) {
            records.emplace_back(statement.column_blob(0));
        }
        statement.reset();
        if (step != SQLITE_DONE) {
            return failure(reader.db, "index read failed");
        }
        if (last) {
            std::reverse(records.begin(), records.end());
        }
        for (const std::string& record : records) {
            store_answer one = reader.render(prefix + record);
            if (one.result != store_answer::outcome::ok) {
                return one;
            }
            answer.integer_keys = answer.integer_keys || one.integer_keys || natural_key(record);
            append_member(out, record, one.body);
            if (out.size() > config_.max_answer_bytes) {
                return refused(too_large_text());
            }
        }
    } else {
        std::vector<child_value> children;
        std::optional<std::string> scalar;
        std::string error;
        if (!reader.children(prefix, query.shallow, children, scalar, error)) {
            return error == too_large_text() ? refused(error)
                                             : store_answer{store_answer::outcome::failed, error};
        }
        if (scalar) {
            answer.body = *scalar;
            return answer;
        }
        if (query.order_by == rest_query::order::value) {
            std::stable_sort(children.begin(), children.end(),
                             [](const child_value& a, const child_value& b) { return a.order < b.order; });
        }
        if (query.filtered()) {
            std::erase_if(children, [&](const child_value& c) {
                const std::string& compared = key_order ? c.key : c.order;
                return compared < low || compared > high;
            });
        }
        apply_limits(children, query);
        for (const child_value& c : children) {
            answer.integer_keys = answer.integer_keys || (!query.shallow && natural_key(c.key));
            append_member(out, c.key, c.json);
        }
    }
    answer.body = out.size() == 1 ? (query.filtered() ? "{}" : "null") : out.substr(1) + "}";
    return answer;
}

store_answer tree_store::write(const tree_path& path, json_view value) {
    return write(path, {write_part{path, value}}, write_options{});
}

store_answer tree_store::write(const tree_path& path, std::vector<write_part> parts, write_options options) {
    write_job job;
    job.path = &path;
    job.parts = std::move(parts);
    job.options = options;
    std::unique_lock<std::mutex> lock(jobs_mutex_);
    jobs_.push_back(&job);
    jobs_ready_.notify_one();
    jobs_done_.wait(lock, [&] { return job.done; });
    return std::move(job.answer);
}

void tree_store::observe_commits(commit_observer observer) {
    std::lock_guard<std::mutex> lock(jobs_mutex_);
    observer_ = std::move(observer);
}

void tree_store::read_in_order(const tree_path& path, const rest_query& query, ordered_read_handler then) {
    std::lock_guard<std::mutex> lock(jobs_mutex_);
    ordered_reads_.push_back(ordered_read{path, query, std::move(then)});
    jobs_ready_.notify_one();
}

store_answer tree_store::read_here(const tree_path& path, const rest_query& query) {
    connection& w = *writer_connection_;
    w.max_answer_bytes = config_.max_answer_bytes;
    if (!query.filtered() && !query.shallow) {
        return w.render(encode_path(path));
    }
    w.db.exec("BEGIN");
    store_answer answer = answer_query(w, path, query);
    w.db.exec("COMMIT");
    return answer;
}

void tree_store::tell_observer(const std::vector<write_job*>& batch, const commit_observer& observer) {
    if (!observer) {
        return;
    }
    std::vector<committed_write> writes;
    for (const write_job* job : batch) {
        if (job->answer.result != store_answer::outcome::ok) {
            continue;
        }
        committed_write w;
        w.sequence = ++sequence_;
        w.path = *job->path;
        w.merge = job->options.merge;
        for (const write_part& part : job->parts) {
            json_view v = part.value;
            bool removes = v.is_null() || ((v.is_object() || v.is_array()) && v.size() == 0);
            w.parts.emplace_back(part.path, removes ? std::string("null") : to_json(v));
        }
        writes.push_back(std::move(w));
    }
    if (!writes.empty()) {
        observer(writes);
    }
}

bool tree_store::sync_indexes(connection& writer, const std::vector<index_rule>& rules) {
    sqlite_statement built = writer.db.prepare("SELECT location, child FROM child_index_built");
    std::vector<std::pair<std::string, std::string>> present;
    while (built.step() == SQLITE_ROW) {
        present.emplace_back(built.column_blob(0), built.column_blob(1));
    }
    built = sqlite_statement();
    sqlite_statement mark =
        writer.db.prepare("INSERT INTO child_index_built (location, child) VALUES (?1, ?2)");
    sqlite_statement unmark =
        writer.db.prepare("DELETE FROM child_index_built WHERE location = ?1 AND child = ?2");
    for (const std::pair<std::string, std::string>& entry : present) {
        const std::string& location = entry.first;
        const std::string& child = entry.second;
        bool wanted = std::any_of(rules.begin(), rules.end(), [&](const index_rule& r) {
            return encode_path(r.location) == location && encode_path(r.child) == child;
        });
        if (!wanted && (!writer.run(writer.index_delete_all, {location, child}) ||
                        !writer.run(unmark, {location, child}))) {
            return false;
        }
    }
    for (const index_rule& rule : rules) {
        std::string location = encode_path(rule.location);
        std::string child = encode_path(rule.child);
        if (std::find(present.begin(), present.end(), std::pair{location, child}) != present.end()) {
            continue;
        }
        if (!writer.run(writer.index_delete_all, {location, child}) ||
            !writer.index_records(location, child, location) || !writer.run(mark, {location, child})) {
            return false;
        }
    }
    return true;
}

void tree_store::run_writer() {
    for (;;) {
        std::vector<write_job*> batch;
        std::deque<ordered_read> reads;
        commit_observer observer;
        {
            std::unique_lock<std::mutex> lock(jobs_mutex_);
            jobs_ready_.wait(lock, [&] { return stopping_ || !jobs_.empty() || !ordered_reads_.empty(); });
            if (jobs_.empty() && ordered_reads_.empty()) {
                return;
            }
            batch.assign(jobs_.begin(), jobs_.end());
            jobs_.clear();
            reads.swap(ordered_reads_);
            observer = observer_;
        }
        if (!batch.empty()) {
            commit_batch(batch);
            tell_observer(batch, observer);
        }
        // After the commit and its news: a read taken now holds every write told and none after.
        for (ordered_read& r : reads) {
            r.then(read_here(r.path, r.query));
        }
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

store_answer tree_store::apply_job(connection& w, const write_job& job) {
    const std::string at = encode_path(*job.path);
    w.max_answer_bytes = config_.max_answer_bytes;
    if (job.options.if_match) {
        store_answer now = w.render(at);
        if (now.result != store_answer::outcome::ok) {
            return now;
        }
        std::string etag = etag_of(now.body);
        if (etag != *job.options.if_match) {
            now.result = store_answer::outcome::stale;
            now.etag = std::move(etag);
            return now;
        }
    }
    for (const write_part& part : job.parts) {
        store_answer one = w.apply(part.path, part.value, config_.indexes);
        if (one.result != store_answer::outcome::ok) {
            return one;
        }
    }
    store_answer answer;
    if (job.options.render || job.options.want_etag) {
        answer = w.render(at);
        if (answer.result == store_answer::outcome::ok && job.options.want_etag) {
            answer.etag = etag_of(answer.body);
        }
        if (!job.options.render) {
            answer.body.clear();
        }
    }
    return answer;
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
        job->answer = apply_job(w, *job);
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
