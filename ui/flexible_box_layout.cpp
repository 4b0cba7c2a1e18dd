#include "ui/flexible_box_layout.h"

#include "platform/controls/layout.h"
#include "platform/scene/object.h"

namespace kr {

void flexible_box_layout::update() {
    if (grid_layout* grid = owner().get<grid_layout>(); grid != nullptr && owner().has_rect()) {
        grid->cell_size.x = owner().local_rect().width / 2.0f;
    }
}

} // namespace kr
