#pragma once

#include "platform/scene/component.h"

#include <vector>

namespace kr {

class object;

// Three seconds after its object is shown: shows `obj_active`, then hides `obj_nonactive`.
class wait_set_act : public component {
  public:
    std::vector<object*> obj_active;
    std::vector<object*> obj_nonactive;

    void on_enable() override;
    void active_obj();
    void non_active_obj();

  private:
    routine tunda();
};

} // namespace kr
