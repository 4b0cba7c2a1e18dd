#pragma once

#include "platform/scene/component.h"

namespace kr {

// An interstitial trigger, acting only while ads are on.
// Requests an interstitial: when it starts, or when its object is pressed.
class inters_req : public component {
  public:
    bool onload = false;

    void start() override;
    void on_press() override;
};

} // namespace kr
