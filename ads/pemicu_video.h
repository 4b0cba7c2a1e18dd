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

// Shows the rewarded video, whatever "ads" holds, so a window can be renewed: when it starts (`onload`),
// when a press of its object ends, or through `loadvideo`.
class video_show : public component {
  public:
    bool onload = false;

    void start() override;
    void on_release() override;
    void loadvideo();
};

} // namespace kr
