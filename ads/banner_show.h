#pragma once

#include "platform/scene/component.h"

namespace kr {

// Shows the banner the ad manager holds, when it starts (`onload`) or when its object is pressed, while
// ads are on.
class banner_show : public component {
  public:
    bool onload = false;

    void start() override;
    void on_press() override;
};

} // namespace kr
