#include "ui/set_box.h"

#include "platform/controls/button.h"
#include "platform/controls/graphic.h"
#include "platform/scene/object.h"

namespace kr {

namespace {

// Sets the `enabled` flag of the component C on every listed object that has one.
template <class C> void nyalakan(const std::vector<object*>& daftar, bool nyala) {
    for (object* o : daftar) {
        if (C* c = o == nullptr ? nullptr : o->get<C>()) {
            c->enabled = nyala;
        }
    }
}

} // namespace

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
