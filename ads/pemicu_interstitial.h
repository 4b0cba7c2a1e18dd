#pragma once

#include "platform/scene/component.h"

namespace kr {

// The interstitial triggers. Each acts only while ads are on: when it starts (`onload`), or else at the
// press or at the press's end of its object, as each says.

// Requests an interstitial: when it starts, or when its object is pressed.
class inters_req : public component {
  public:
    bool onload = false;

    void start() override;
    void on_press() override;
};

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

// Shows a loaded interstitial and notes it in "reward" (or requests one): when it starts, or when a press
// of its object ends.
class inters_showreward : public component {
  public:
    bool onload = false;

    void start() override;
    void on_release() override;
};

// Destroys the interstitial: when it starts, or when its object is pressed.
class inters_destroy : public component {
  public:
    bool onload = false;

    void start() override;
    void on_press() override;
};

} // namespace kr
