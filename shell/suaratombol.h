#pragma once

#include "platform/scene/component.h"

namespace kr {

// The click of a pressable scene object: a press on it, or `tekan`, plays the object "sfx_klik".
class suaratombol : public component {
  public:
    void on_press() override { tekan(); }
    void tekan();
};

} // namespace kr
