#pragma once

#include "platform/scene/component.h"

namespace kr {

// Fits the 3D camera on its object by its vertical field of view, like `screen`.
class screen_3D : public component {
  public:
    void start() override { pas(); }
    void update() override { pas(); }

  private:
    void pas();
};

} // namespace kr
