#pragma once

#include "platform/controls/animation_player.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kr {

// Plays animation states chosen by the scene: for each player of `animasi`, the state `statename` on
// `layer` from the normalised `time` at the same place, when its object is released or on
// `play_animasi`. `stop_on_awake` freezes the players whenever its object is shown.
class play_anim : public component {
  public:
    std::vector<animation_player*> animasi;
    std::vector<std::string> statename;
    std::vector<std::int32_t> layer;
    std::vector<float> time;
    bool stop_on_awake = false;

    void on_enable() override;
    void on_release() override { play_animasi(); }
    void stop_animasi();
    void play_animasi();
};

} // namespace kr
