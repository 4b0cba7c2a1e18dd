#pragma once

#include "platform/scene/component.h"

namespace kr {

// The first-run information panel: shown on the first start of its scene after installation, hidden on
// every later start. Closing it during the first visit is left to the scene's own controls.
class informasi_awal : public component {
  public:
    void start() override;
};

} // namespace kr
