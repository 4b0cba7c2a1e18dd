#pragma once

#include "platform/scene/component.h"

namespace kr {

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
