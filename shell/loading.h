#pragma once

#include "platform/scene/component.h"

#include <string>

namespace kr {

// The loading screen: when it starts it writes the sound presets, waits `jeda` seconds and loads `load`.
class loading : public component {
  public:
    std::string load;
    float jeda = 0.0f;

    void start() override;

  private:
    routine muat();
};

} // namespace kr
