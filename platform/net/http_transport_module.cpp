#include "platform/net/http_transport.h"

#include "platform/device/module_loader.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>

namespace kr {

namespace {

// Where the network module cannot be loaded: every request ends at once with the reason, as a network
// failure does, and a stream ends before it begins.
struct unloaded_transport final : http_client::worker {
    explicit unloaded_transport(std::string why) : error("the network module cannot be loaded: " + why) {}

    void submit(http_request request) override {
        const std::lock_guard lock(mutex);
        finished.push_back(http_outcome{request.id, 0, {}, {}, error});
    }
    void drop(std::uint64_t id) override {
        const std::lock_guard lock(mutex);
        std::erase_if(finished, [id](const http_outcome& o) { return o.id == id; });
    }
    bool wait_finished(std::chrono::milliseconds) override {
        const std::lock_guard lock(mutex);
        return !finished.empty();
    }
    std::vector<http_outcome> take_finished() override {
        const std::lock_guard lock(mutex);
        return std::exchange(finished, {});
    }
    std::vector<http_stream_bytes> take_pieces() override { return {}; }

    const std::string error;
    std::mutex mutex;
    std::vector<http_outcome> finished;
};

} // namespace

std::unique_ptr<http_client::worker> make_http_worker(std::size_t max_response_bytes) {
    using start_function = http_client::worker* (*)(std::size_t);
    static std::string load_error;
    // Loaded with the first request, and kept for the rest of the run.
    static const start_function start = [] {
        void* found =
            module_symbol("KENAL_RUPIAH_NET_MODULE", KR_NET_MODULE_NAME, "kr_start_http_worker", load_error);
        start_function f = nullptr;
        std::memcpy(&f, &found, sizeof found);
        return f;
    }();
    if (start == nullptr) {
        return std::make_unique<unloaded_transport>(load_error);
    }
    return std::unique_ptr<http_client::worker>(start(max_response_bytes));
}

} // namespace kr
