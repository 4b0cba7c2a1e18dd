#pragma once

#include "platform/scene/component.h"

#include <cstdint>
#include <string>

namespace kr {

// Plays the states of an animation described in data (assets/animations/<animation>.json): tracks of
// position, scale, colour and the active flag over time. It plays its current state from the start
// each time its object is shown.
class animation_player : public component {
  public:
    std::string animation;
    std::string state;
    float speed = 1.0f;

    void on_enable() override { play_again(); }
    void update() override;
    // Plays the current state again from its start.
    void play_again();
    // Plays a named state on a layer from a normalised time (0 start, 1 end).
    void play(const std::string& state_name, std::int32_t layer, float normalized_time);
    // Seconds into the current state.
    double state_time() const { return time_; }

  private:
    double time_ = 0.0;
    std::int32_t layer_ = 0;
};

} // namespace kr
