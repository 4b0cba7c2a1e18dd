#include "games/exchange/bantuan_adegan.h"

#include "core/alur_permainan.h"
#include "platform/controls/sound_player.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

vec3 titik_penunjuk(const scene_runtime& rt) {
    const object* kanvas = rt.find("Canvas");
    if (kanvas == nullptr) {
        return {};
    }
    const vec2 lokal = rt.screen_to_canvas_local(*kanvas, rt.pointer_position()).value_or(vec2{});
    return kanvas->world_position() + kanvas->world_scale() * vec3{lokal.x, lokal.y, 0.0f};
}

void bunyikan_objek(const scene_runtime& rt, std::string_view nama) {
    if (const object* o = rt.find(nama)) {
        bunyikan(o->get<sound_player>());
    }
}

} // namespace kr
