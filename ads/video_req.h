#pragma once

#include "platform/scene/component.h"

namespace kr {

// Requests a rewarded video while ads are on: when it starts (`onload`), or when its object is pressed.
class video_req : public component {
  public:
    bool onload = false;

    void start() override;
    void on_press() override;
};

} // namespace kr
