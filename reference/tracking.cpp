#include "reference/tracking.h"

#include "platform/controls/slider.h"
#include "platform/media/video_player.h"
#include "platform/scene/object.h"

#include <cstdint>

namespace kr {

namespace {
constexpr double jeda_lepas = 0.5;
} // namespace

void tracking::start() {
    tracker = owner().get<slider>();
}

void tracking::OnUp() {
    if (video != nullptr && tracker != nullptr) {
        // In single precision, as the slider holds it; the frame past the end is the player's to clamp.
        const float tujuan = tracker->value * static_cast<float>(video->frame_count());
        video->set_current_frame(static_cast<std::int64_t>(tujuan));
    }
    start_routine(run());
}

routine tracking::run() {
    co_await wait(jeda_lepas);
    on_drag = false;
}

void tracking::update() {
    if (video == nullptr) {
        return;
    }
    const bool main = video->is_playing();
    // A video without frames never plays, so the division has something to divide by.
    if (main && !on_drag && tracker != nullptr && video->frame_count() > 0) {
        tracker->value =
            static_cast<float>(video->current_frame()) / static_cast<float>(video->frame_count());
    }
    if (tombolpause != nullptr) {
        tombolpause->set_active(main);
    }
    if (tombolplay != nullptr) {
        tombolplay->set_active(!main);
    }
}

} // namespace kr
