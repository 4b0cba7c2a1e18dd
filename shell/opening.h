#pragma once

#include "platform/scene/component.h"

#include <string>

namespace kr {

// The opening screen. `open_scene` is bound to the screen's tap (or an event of its animation) and loads
// `scene_name`.
class opening : public component {
  public:
    std::string scene_name;

    void open_scene();
};

} // namespace kr
