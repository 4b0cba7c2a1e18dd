#include "ui/set_scale.h"

#include "platform/scene/object.h"

namespace kr {

void set_scale::on_enable() {
    if (!onstart) {
        return;
    }
    if (onwait) {
        start_routine(tunda());
    } else {
        scale();
    }
}

void set_scale::on_press() {
    if (ondown) {
        scale();
    }
}

void set_scale::scale() {
    for (object* o : obj) {
        if (o != nullptr) {
            o->set_local_scale(size);
        }
    }
}

routine set_scale::tunda() {
    // Just short of three seconds, on purpose.
    co_await wait(2.9999);
    scale();
}

} // namespace kr
