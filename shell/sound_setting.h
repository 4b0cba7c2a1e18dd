#pragma once

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace kr {

// The music toggle: `set_volume` switches "bgm_volume" between full and silent, and the image on its
// object shows `nyala` while the stored volume is not 0 and `mati` while it is.
class sound_setting : public component {
  public:
    color nyala{};
    color mati{};

    void update() override;
    void set_volume();
};

} // namespace kr
