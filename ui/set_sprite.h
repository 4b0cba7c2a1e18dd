#pragma once

#include "platform/scene/component.h"

#include <vector>

namespace kr {

class object;

// Switches drawing of sprites: draws those of `obj_active`, then stops drawing those of `obj_nonactive`,
// when its object is released or `lepas` is called (unless `untouch`). The objects stay active.
class set_sprite : public component {
  public:
    std::vector<object*> obj_active;
    std::vector<object*> obj_nonactive;
    bool untouch = false;

    void on_release() override { lepas(); }
    void lepas();
    void active_obj_sprite();
    void non_active_obj_sprite();
};

} // namespace kr
