#include "platform/controls/animation_player.h"

#include "platform/scene/scene_runtime.h"

namespace kr {

void animation_player::update() {
    time_ += runtime().delta_time() * speed;
}

void animation_player::play_again() {
    time_ = 0.0;
}

void animation_player::play(const std::string& state_name, std::int32_t layer, float normalized_time) {
    state = state_name;
    layer_ = layer;
    time_ = normalized_time;
}

} // namespace kr
