#include "ui/set_box.h"

#include "platform/controls/button.h"
#include "platform/scene/object.h"

namespace kr {

void set_box::start() {
    if (onstart) {
        active_obj_box();
        non_active_obj_box();
    }
}

void set_box::lepas() {
    if (!untouch) {
        active_obj_box();
        non_active_obj_box();
    }
}

void set_box::active_obj_box() {
    nyalakan<touch_area>(obj_active, true);
}

void set_box::non_active_obj_box() {
    nyalakan<touch_area>(obj_nonactive, false);
}

} // namespace kr
