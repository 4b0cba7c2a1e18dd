#pragma once

#include "platform/scene/component.h"
#include "platform/scene/object.h"

#include <vector>

namespace kr {

// Sets the `enabled` flag of the component C on every listed object that has one.
template <class C> void nyalakan(const std::vector<object*>& daftar, bool nyala) {
    for (object* o : daftar) {
        if (C* c = o == nullptr ? nullptr : o->get<C>()) {
            c->enabled = nyala;
        }
    }
}

// Switches touch boxes: enables those of `obj_active`, then disables those of `obj_nonactive`, when it
// starts (`onstart`) and when its object is released or `lepas` is called (unless `untouch`).
class set_box : public component {
  public:
    std::vector<object*> obj_active;
    std::vector<object*> obj_nonactive;
    bool untouch = false;
    bool onstart = false;

    void start() override;
    void on_release() override { lepas(); }
    void lepas();
    void active_obj_box();
    void non_active_obj_box();
};

} // namespace kr
