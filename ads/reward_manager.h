#pragma once

#include "platform/scene/component.h"

namespace kr {

class object;

// Acts on the outcome of a rewarded video, on the object "reward_manager" of a scene that offers one.
// Nothing here hides the three objects again: the scene closes them.
class reward_manager : public component {
  public:
    object* reward_obj = nullptr;
    object* gagal_obj = nullptr;
    object* video_gagal_obj = nullptr;

    // Grants five minutes without ads from now ("ads" = 1 until "limit_time"), shows `reward_obj` and takes
    // the banner away at once. A reward during a window starts the five minutes again.
    void reward();
    // The video ended without a reward.
    void gagal();
    // No rewarded video is there to show.
    void video_tidak_ada();
};

} // namespace kr
