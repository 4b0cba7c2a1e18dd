#pragma once

#include "platform/scene/component.h"

namespace kr {

// An interstitial trigger, acting only while ads are on.
// Shows a loaded interstitial: when it starts (`onload`), on each press (`ondown`, whatever `onload`
// holds), when a press ends (both clear), and through `show_inters`.
class inters_show : public component {
  public:
    bool onload = false;
    bool ondown = false;

    void start() override;
    void on_press() override;
    void on_release() override;
    void show_inters();
};

} // namespace kr
