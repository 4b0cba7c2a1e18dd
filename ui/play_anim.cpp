#include "ui/play_anim.h"

#include <algorithm>

namespace kr {

void play_anim::on_enable() {
    if (stop_on_awake) {
        stop_animasi();
    }
}

void play_anim::stop_animasi() {
    for (animation_player* a : animasi) {
        if (a != nullptr) {
            a->speed = 0.0f;
        }
    }
}

void play_anim::play_animasi() {
    // A player whose state, layer or time the scene left out is not played.
    const std::size_t n = std::min({animasi.size(), statename.size(), layer.size(), time.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (animasi[i] != nullptr) {
            animasi[i]->speed = 1.0f;
            animasi[i]->play(statename[i], layer[i], time[i]);
        }
    }
}

} // namespace kr
