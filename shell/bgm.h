#pragma once

#include "platform/scene/component.h"

namespace kr {

// The background music on its object's sound player. It keeps its object across scenes and starts the
// music again whenever the scene "main" is shown while it is not playing; it never stops it.
class bgm : public component {
  public:
    void start() override;
    void update() override;
};

} // namespace kr
