#pragma once

#include "platform/scene/component.h"

#include <vector>

namespace kr {

class object;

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
