#pragma once

#include "platform/controls/animation_clip.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>

namespace kr {

class object;

// Plays the states of an animation described in data (assets/animations/<animation>.json): tracks of
// position, scale, colour, alpha and the active flag over time, and operations called on the way. Each
// layer plays one state; layer 0 plays `state` (the first state of the file when it is empty), and it
// plays from the start each time its object is shown. The pose is written whenever the playhead moves,
// so a state that has ended, or a player at speed 0, leaves its objects alone.
class animation_player : public component {
  public:
    std::string animation;
    std::string state;
    float speed = 1.0f;

    void on_enable() override { play_again(); }
    void update() override;
    // Plays the current state again from its start.
    void play_again();
    // Plays a named state (empty: the layer's current one) on a layer from a normalised time (0 start,
    // 1 end). A negative layer means layer 0.
    void play(const std::string& state_name, std::int32_t layer, float normalized_time);
    // Seconds into the current state.
    double state_time() const { return layers_.empty() ? 0.0 : layers_.front().time; }

  private:
    struct playhead {
        std::string state;
        double time = 0.0;
        // Events up to this time (of the state's own clock, laps included) have been called.
        double events_done = -1.0;
    };

    const animation_clip* clip();
    const animation_state* state_of(std::size_t layer);
    void apply(const animation_state& s, double time);
    void call_events(const animation_state& s, std::size_t layer);
    void call(const animation_event& e);
    object* target(const std::string& path);

    std::shared_ptr<const animation_clip> clip_;
    std::string loaded_;
    bool load_failed_ = false;
    // A deque, so that an event that starts another layer leaves the playheads in place.
    std::deque<playhead> layers_;
    std::set<std::string> reported_;
};

} // namespace kr
