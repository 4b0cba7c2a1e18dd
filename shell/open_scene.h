#pragma once

#include "platform/scene/component.h"

#include <string>

namespace kr {

// A scene switch: `open`, and the release of its object, load `scene_name`; `open_scene_baru` loads the
// scene given to it.
class open_scene : public component {
  public:
    std::string scene_name;

    void on_release() override { open(); }
    void open();
    void open_scene_baru(const std::string& scene);
};

} // namespace kr
