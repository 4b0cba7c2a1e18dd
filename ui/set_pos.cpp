#include "ui/set_pos.h"

#include "platform/scene/object.h"

#include <algorithm>

namespace kr {

void set_pos::Set_Position() {
    for (object* o : obj) {
        if (o == nullptr) {
            continue;
        }
        vec3 p = o->local_position();
        if (set_x) {
            p.x = pos_x;
        } else if (set_y) {
            p.y = pos_y;
        } else {
            p.z = pos_z;
        }
        o->set_local_position(p);
    }
    if (!Set_Pos) {
        return;
    }
    const std::size_t n = std::min(obj.size(), pos.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (obj[i] != nullptr && pos[i] != nullptr) {
            obj[i]->set_world_position(pos[i]->world_position());
        }
    }
}

} // namespace kr
