#pragma once

#include "platform/scene/object.h"

namespace kr {

// Shows or hides a scene-set object, if the scene gave one.
inline void tampilkan(object* obj, bool aktif) {
    if (obj != nullptr) {
        obj->set_active(aktif);
    }
}

} // namespace kr
