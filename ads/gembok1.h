#pragma once

#include "platform/scene/component.h"

#include <string>

namespace kr {

// The padlock of `gembok`, which opens the scene named `scene` when pressed.
class gembok1 : public component {
  public:
    std::string scene;

    void update() override;
    void on_press() override;
};

} // namespace kr
