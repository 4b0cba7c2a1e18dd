#include "platform/driver/settle_network.h"

#include "platform/net/http_client.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

bool settle_network(scene_runtime& runtime, const std::function<void()>& run_frame,
                    std::chrono::milliseconds limit) {
    constexpr int most_frames = 600;
    http_client* http = runtime.services().http;
    const auto give_up = std::chrono::steady_clock::now() + limit;
    for (int frame = 0; frame < most_frames; ++frame) {
        if (http != nullptr && http->pending() > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                give_up - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !http->wait_for_answer(left)) {
                return false;
            }
            run_frame();
            continue;
        }
        // The frame after the last answer, in which what waited for it (a routine) goes on. It runs when
        // nothing was in flight too: an answer may have come in a frame the caller ran just before, and a
        // routine started there may send its first request in this frame.
        run_frame();
        if (http == nullptr || http->pending() == 0) {
            return true;
        }
    }
    return false;
}

bool await_network(scene_runtime& runtime, const std::function<void()>& run_frame,
                   std::chrono::milliseconds limit) {
    http_client* http = runtime.services().http;
    if (http == nullptr || !http->wait_for_answer(limit)) {
        return false;
    }
    return settle_network(runtime, run_frame, limit);
}

} // namespace kr
