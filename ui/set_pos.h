#pragma once

#include "platform/scene/component.h"

#include <vector>

namespace kr {

class object;

// Moves objects when its object is released or `Set_Position` is called: first one local axis of every
// object of `obj` (x if `set_x`, else y if `set_y`, else z) to `pos_x`, `pos_y` or `pos_z`; then, with
// `Set_Pos`, each object to the world position of the object at the same place in `pos`.
class set_pos : public component {
  public:
    std::vector<object*> obj;
    std::vector<object*> pos;
    float pos_x = 0.0f;
    float pos_y = 0.0f;
    float pos_z = 0.0f;
    bool set_x = false;
    bool set_y = false;
    bool Set_Pos = false;

    void on_release() override { Set_Position(); }
    void Set_Position();
};

} // namespace kr
