#pragma once

#include "platform/scene/component.h"

namespace kr {

// An interstitial trigger, acting only while ads are on.
// Shows a loaded interstitial and notes it in "reward" (or requests one): when it starts, or when a press
// of its object ends.
class inters_showreward : public component {
  public:
    bool onload = false;

    void start() override;
    void on_release() override;
};

} // namespace kr
