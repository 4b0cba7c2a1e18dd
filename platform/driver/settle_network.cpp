#include "platform/driver/settle_network.h"

#include "platform/net/http_client.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

bool settle_network(scene_runtime& runtime, const std::function<void()>& run_frame,
                    std::chrono::milliseconds limit) {
    constexpr int most_frames = 600;
    http_client* http = runtime.services().http;
    const auto give_up = std::chrono::steady_clock::now() + limit;
    for (int frame = 0; http != nullptr && http->pending() > 0; ++frame) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
        if (frame == most_frames || left.count() <= 0 || !http->wait_for_answer(left)) {
            return false;
        }
        run_frame();
    }
    // The frame after the last answer, in which what waited for it (a routine) goes on. It runs when
    // nothing was in flight too: an answer may have come in a frame the caller ran just before.
    run_frame();
    return true;
}

} // namespace kr
