#pragma once

#include "server/http_routes.h"
#include "server/rest_query.h"
#include "server/tree_store.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// Whether a client with auth (the request's auth parameter, "" without one) may read path.
using read_check = std::function<bool(const tree_path& path, std::string_view auth)>;
// Whether auth is the database secret now.
using secret_check = std::function<bool(std::string_view auth)>;

// The listeners of REST streams. Each gets the value at its place first (a put of "/"), then an event
// for every committed write that touches it, in commit order: the first value is read on the store's
// writer thread between two commits, and every commit after it is told to the listener, so none is
// missed or told twice. A listener with a query gets the query's answer first and then the children
// that enter, change in or leave that answer. can_read is asked when a stream starts (by the routes)
// and after each change it is told; once it says no, the listener is sent cancel and its stream ends.
// A stream opened with the database secret is sent auth_revoked and ends when the secret changes.
class stream_hub {
  public:
    stream_hub(tree_store& store, read_check can_read, secret_check is_secret);
    // Ends every stream: nothing is sent to a listener after this. The store must no longer tell it
    // of commits.
    ~stream_hub();
    stream_hub(const stream_hub&) = delete;
    stream_hub& operator=(const stream_hub&) = delete;

    // with_secret: auth was the secret when the stream was let in.
    void listen(std::shared_ptr<http_stream> out, tree_path path, rest_query query, std::string auth,
                bool with_secret);
    // The store's commit observer (tree_store::observe_commits): tells each listener what touches it.
    void committed(const std::vector<committed_write>& writes);
    // Ends every stream and takes no more.
    void close_all();
    // Runs change (which gives the secret its new value), then sends auth_revoked to every stream
    // opened with the old secret and ends it; a stream being let in meanwhile is judged by the new one.
    // Answers how many streams were ended.
    std::size_t change_secret(const std::function<void()>& change);

  private:
    struct listener;
    void first_value(const std::shared_ptr<listener>& l, store_answer answer);
    // Sends events to l; false when the stream has ended.
    bool deliver(listener& l, const std::vector<std::string>& events);

    tree_store& store_;
    read_check can_read_;
    secret_check is_secret_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<listener>> listeners_;
    bool closed_ = false;
};

} // namespace kr
