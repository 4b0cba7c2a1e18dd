#pragma once

#include "platform/scene/component.h"

namespace kr {

// Copies the stored volume to its object's sound player every frame: "bgm_volume" on the object named
// "bgm", "sfx_volume" on every other. Starting in the scene "loading" resets both volumes to full.
class sound_volume : public component {
  public:
    void start() override;
    void update() override;
};

} // namespace kr
