#pragma once

#include "platform/scene/component.h"

namespace kr {

// The click of an on-screen control: a pointer going down on it plays the object "sfx_klik".
class sound_btn : public component {
  public:
    void on_pointer_down() override;
};

} // namespace kr
