#include "platform/scene/camera.h"

#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

#include <cmath>
#include <numbers>

namespace kr {

float camera::aspect() const {
    const auto& rt = runtime();
    return rt.screen_height() > 0
               ? static_cast<float>(rt.screen_width()) / static_cast<float>(rt.screen_height())
               : 1.0f;
}

float camera::visible_height() const {
    if (orthographic) {
        return 2.0f * orthographic_size;
    }
    const float distance = std::fabs(owner().world_position().z);
    const float half_angle = field_of_view * 0.5f * std::numbers::pi_v<float> / 180.0f;
    return 2.0f * (distance > 0.0f ? distance : 10.0f) * std::tan(half_angle);
}

void canvas::fit() {
    object& self = owner();
    if (self.parent() != nullptr) {
        return;
    }
    const auto& rt = runtime();
    const float aspect = rt.screen_height() > 0
                             ? static_cast<float>(rt.screen_width()) / static_cast<float>(rt.screen_height())
                             : 1.0f;
    self.set_fixed_rect_size(vec2{reference_height * aspect, reference_height});
    if (view != nullptr) {
        const float s = view->visible_height() / reference_height;
        const vec3 eye = view->owner().world_position();
        self.set_local_scale({s, s, s});
        self.set_local_position({eye.x, eye.y, 0.0f});
    } else {
        // Drawn straight onto the screen: world units are pixels, y up from the bottom edge.
        const float s = static_cast<float>(rt.screen_height()) / reference_height;
        self.set_local_scale({s, s, s});
        self.set_local_position({static_cast<float>(rt.screen_width()) * 0.5f,
                                 static_cast<float>(rt.screen_height()) * 0.5f, 0.0f});
    }
}

} // namespace kr
