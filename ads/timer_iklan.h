#pragma once

#include "platform/scene/component.h"

namespace kr {

class object;

// Shows the ad state in a scene, every frame: while ads are on ("ads" 0) the object `text_iklan`; during
// an ad-free window ("ads" 1) the object `text_jeda`, whose label reads the time left as the countdown on
// "myads" left it ("Iklan akan muncul kembali dalam 0 hari,  00 : 04 : 59").
class timer_iklan : public component {
  public:
    object* text_jeda = nullptr;
    object* text_iklan = nullptr;

    void update() override;
};

} // namespace kr
