#include "ui/set_sprite.h"

#include "platform/controls/graphic.h"
#include "ui/set_box.h"

namespace kr {

void set_sprite::lepas() {
    if (!untouch) {
        active_obj_sprite();
        non_active_obj_sprite();
    }
}

void set_sprite::active_obj_sprite() {
    nyalakan<sprite>(obj_active, true);
}

void set_sprite::non_active_obj_sprite() {
    nyalakan<sprite>(obj_nonactive, false);
}

} // namespace kr
