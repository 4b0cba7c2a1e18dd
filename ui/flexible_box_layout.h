#pragma once

#include "platform/scene/component.h"

namespace kr {

// Every frame, sizes the cells of the grid on its object to half the object's width, so that two cells side
// by side fill it (spacing and margins not subtracted); the cell height stays.
class flexible_box_layout : public component {
  public:
    void update() override;
};

} // namespace kr
