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

// The loading screen: when it starts it writes the sound presets, waits `jeda` seconds and loads `load`.
class loading : public component {
  public:
    std::string load;
    float jeda = 0.0f;

    void start() override;

  private:
    routine muat();
};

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
