#include "ui/tombolscale.h"

#include "platform/scene/object.h"

namespace kr {

namespace {
constexpr float skala_bawaan = 1.2f;
} // namespace

void tombolscale::start() {
    const vec3 s = owner().local_scale();
    Xawal = s.x;
    Yawal = s.y;
}

void tombolscale::on_pointer_down() {
    if (scale == 0.0f) {
        scale = skala_bawaan;
    }
    const vec3 s = owner().local_scale();
    owner().set_local_scale(pencet_gepeng ? vec3{s.x * scale, s.y / scale, 1.0f}
                                          : vec3{s.x / scale, s.y / scale, 1.0f});
}

void tombolscale::on_pointer_up() {
    owner().set_local_scale({Xawal, Yawal, 1.0f});
}

} // namespace kr
