#pragma once

#include "platform/scene/component.h"

namespace kr {

// Darkens a pressable scene object while it is held: `tekan` tints it (0.8, 0.8, 0.8, 1) and `normal`
// plain white, on the object's sprite, or with `triD` on its 3D mesh's material.
class tombolgelap : public component {
  public:
    bool triD = false;

    void on_press() override { tekan(); }
    void on_release() override { normal(); }
    void tekan();
    void normal();
};

} // namespace kr
