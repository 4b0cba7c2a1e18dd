#pragma once

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/registry.h"
// Touch areas belong to the scene runtime, which routes presses by them; they are pressed like buttons.
#include "platform/scene/touch_area.h"

namespace kr {

// A button: a click is a press and a release over the same button while it is interactable.
// Its look comes from the image on the same object, tinted by the state colours.
class button : public component {
  public:
    bool interactable = true;
    color pressed_tint{0.78f, 0.78f, 0.78f, 1.0f};
    color disabled_tint{0.6f, 0.6f, 0.6f, 0.6f};
    event_bindings on_click;

    bool takes_pointer() const override { return true; }
    void on_pointer_up() override;
    // Whether the pointer holds the button down right now.
    bool held() const;
};

// Reports pointer down and up on its object to bound operations (the exchange game's piles).
class event_trigger : public component {
  public:
    event_bindings on_down;
    event_bindings on_up;

    bool takes_pointer() const override { return true; }
    void on_pointer_down() override { invoke(on_down); }
    void on_pointer_up() override { invoke(on_up); }
};

} // namespace kr
