#pragma once

#include "platform/scene/component.h"

namespace kr {

// A banknote or coin taken from a pile. Held, it follows the pointer; let go over the drop target of its
// denomination (`pos`), it eases onto it at the scale (`scalex`, `scaley`); anywhere else it glides back
// to `pos_back` and vanishes there.
class drag_uang : public component {
  public:
    object* pos_back = nullptr;
    object* pos = nullptr;
    // Half width and half height of the catch area around `pos`, in world units.
    float x = 0.0f;
    float y = 0.0f;
    float scalex = 1.0f;
    float scaley = 1.0f;
    bool drag = false;
    bool overlap = false;

    void update() override;
    // Puts a held note where the pointer is and looks again whether it is over its target: let go, a
    // note lands where the finger left it, even when a quick flick got there after the last frame.
    void ke_penunjuk();
    void on_press() override;
    void on_release() override;
};

// Whether the world position of `a` lies within `rx` horizontally and `ry` vertically of that of `b`,
// edges included; depth does not count.
bool UIOverlaps(const object& a, const object& b, float rx, float ry);

} // namespace kr
