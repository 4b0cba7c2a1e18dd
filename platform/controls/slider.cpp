#include "platform/controls/slider.h"

#include "platform/scene/scene_runtime.h"

#include <algorithm>

namespace kr {

void slider::set_value(float v) {
    const float next = std::clamp(v, 0.0f, 1.0f);
    if (next == value) {
        return;
    }
    value = next;
    invoke(on_value_changed, value);
}

void slider::follow_pointer() {
    if (!interactable) {
        return;
    }
    auto& rt = runtime();
    const auto area = rt.screen_rect(owner());
    if (!area || area->width <= 0.0f) {
        return;
    }
    set_value((rt.pointer_position().x - area->x) / area->width);
    invoke(on_drag_bindings, value);
}

void slider::on_pointer_up() {
    if (interactable) {
        invoke(on_release, value);
    }
}

} // namespace kr
