#pragma once

#include "platform/scene/component.h"
#include "platform/scene/registry.h"

namespace kr {

// A horizontal slider from 0 (left) to 1 (right). Dragging it reports its value while it moves,
// and the release separately.
class slider : public component {
  public:
    float value = 0.0f;
    bool interactable = true;
    event_bindings on_value_changed;
    event_bindings on_drag_bindings;
    event_bindings on_release;

    bool takes_pointer() const override { return interactable; }
    void on_pointer_down() override { follow_pointer(); }
    void on_drag() override { follow_pointer(); }
    void on_pointer_up() override;
    void set_value(float v);

  private:
    void follow_pointer();
};

} // namespace kr
