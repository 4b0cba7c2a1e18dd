#include "platform/controls/button.h"

#include "platform/scene/scene_runtime.h"

namespace kr {

bool button::held() const {
    return runtime().pointer_held() && runtime().pressed_object() == &owner();
}

void button::on_pointer_up() {
    if (!interactable) {
        return;
    }
    auto& rt = runtime();
    if (rt.hit_test(rt.pointer_position()) == &owner()) {
        invoke(on_click);
    }
}

} // namespace kr
