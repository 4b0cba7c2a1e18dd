#include "server/stream_hub.h"

#include "platform/json/json_value.h"
#include "server/answer_json.h"
#include "server/loop_wakeups.h"
#include "server/stream_events.h"

#include <algorithm>
#include <future>
#include <map>

namespace kr {

struct stream_hub::listener {
    std::shared_ptr<http_stream> out;
    tree_path path;
    rest_query query;
    // The query's parameters as text: listeners with the same one share each answer.
    std::string query_key;
    std::string auth;
    // Opened with the database secret: ended with auth_revoked when it changes.
    bool with_secret = false;
    // Set on the writer thread with the first value; until then the listener is told nothing.
    bool live = false;
    // The value first sent; for a query, its last answer.
    std::string answer;
};

namespace {

std::string query_key_of(const tree_path& path, const rest_query& q) {
    std::string key = encode_path(path);
    key += '\x04' + std::to_string(static_cast<int>(q.order_by)) + '\x04' + encode_path(q.order_child);
    for (const std::optional<std::string>* bound : {&q.start_at, &q.end_at, &q.equal_to}) {
        key += '\x04' + bound->value_or("~");
    }
    for (const std::optional<std::uint64_t>* limit : {&q.limit_first, &q.limit_last}) {
        key += '\x04' + (*limit ? std::to_string(**limit) : "~");
    }
    return key;
}

// The value as a GET answers it: objects of mostly-integer keys as arrays.
std::string as_answered(const store_answer& answer) {
    if (!answer.integer_keys) {
        return answer.body;
    }
    json_read_result read = read_json(answer.body);
    return firebase_json(read.document().root(), false);
}

} // namespace

stream_hub::stream_hub(tree_store& store, read_check can_read, secret_check is_secret)
    : store_(store), can_read_(std::move(can_read)), is_secret_(std::move(is_secret)) {}

stream_hub::~stream_hub() {
    close_all();
    // The reads asked for so far run in order: once this one has (at a place no key can name, so it
    // reads nothing), none is left to call back.
    std::promise<void> done;
    store_.read_in_order({"."}, {}, [&done](store_answer) { done.set_value(); });
    done.get_future().wait();
}

void stream_hub::close_all() {
    std::vector<std::shared_ptr<listener>> ended;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        ended.swap(listeners_);
    }
    for (const auto& l : ended) {
        l->out->finish();
    }
}

std::size_t stream_hub::change_secret(const std::function<void()>& change) {
    std::lock_guard<std::mutex> lock(mutex_);
    change();
    std::size_t before = listeners_.size();
    std::erase_if(listeners_, [](const std::shared_ptr<listener>& l) {
        if (!l->with_secret) {
            return false;
        }
        l->out->send(std::string(auth_revoked_event));
        l->out->finish();
        return true;
    });
    return before - listeners_.size();
}

void stream_hub::listen(std::shared_ptr<http_stream> out, tree_path path, rest_query query, std::string auth,
                        bool with_secret) {
    auto l = std::make_shared<listener>();
    l->out = std::move(out);
    l->query_key = query_key_of(path, query);
    l->path = std::move(path);
    l->query = std::move(query);
    l->auth = std::move(auth);
    l->with_secret = with_secret;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_) {
            l->out->finish();
            return;
        }
        if (with_secret && !is_secret_(l->auth)) {
            // The secret changed after the stream was let in with it.
            l->out->send(std::string(auth_revoked_event));
            l->out->finish();
            return;
        }
        std::erase_if(listeners_, [](const std::shared_ptr<listener>& other) { return !other->out->open(); });
        listeners_.push_back(l);
    }
    store_.read_in_order(l->path, l->query,
                         [this, l](store_answer answer) { first_value(l, std::move(answer)); });
}

void stream_hub::first_value(const std::shared_ptr<listener>& l, store_answer answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) {
        return;
    }
    if (answer.result != store_answer::outcome::ok) {
        l->out->send(std::string(cancel_event));
        l->out->finish();
        return;
    }
    // A query's answer is kept as stored, an object, to compare children with the next one.
    l->answer = l->query.filtered() ? answer.body : as_answered(answer);
    l->live = l->out->send(put_event({}, l->answer));
}

bool stream_hub::deliver(listener& l, const std::vector<std::string>& events) {
    if (events.empty()) {
        return true;
    }
    if (!can_read_(l.path, l.auth)) {
        l.out->send(std::string(cancel_event));
        l.out->finish();
        return false;
    }
    std::string text;
    for (const std::string& e : events) {
        text += e;
    }
    return l.out->send(std::move(text));
}

void stream_hub::committed(const std::vector<committed_write>& writes) {
    // Every listener's events are queued before any of their connections is woken to send them.
    loop_wakeups::held_back wake_at_end;
    std::lock_guard<std::mutex> lock(mutex_);
    // A query is answered once for all of its listeners; a place's events are made once for all of its.
    std::map<std::string, std::string> answers;
    std::map<std::string, std::vector<std::string>> events;
    std::erase_if(listeners_, [&](const std::shared_ptr<listener>& l) {
        if (!l->live) {
            return !l->out->open();
        }
        if (!l->query.filtered()) {
            auto [at, made] = events.try_emplace(encode_path(l->path));
            if (made) {
                for (const committed_write& w : writes) {
                    std::vector<std::string> some = events_for(l->path, w);
                    at->second.insert(at->second.end(), some.begin(), some.end());
                }
            }
            return !deliver(*l, at->second);
        }
        bool touched = std::any_of(writes.begin(), writes.end(),
                                   [&](const committed_write& w) { return touches(l->path, w); });
        if (!touched) {
            return !l->out->open();
        }
        auto [at, made] = answers.try_emplace(l->query_key);
        if (made) {
            store_answer now = store_.read_here(l->path, l->query);
            at->second = now.result == store_answer::outcome::ok ? std::move(now.body) : l->answer;
        }
        std::vector<std::string> changes = query_changes(l->answer, at->second);
        l->answer = at->second;
        return !deliver(*l, changes);
    });
}

} // namespace kr
