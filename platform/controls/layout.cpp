#include "platform/controls/layout.h"

#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

// Puts a child's top-left corner at (left, top) of its parent's rectangle, in the parent's local units.
void place_top_left(object& child, float left, float top, const rect_area& parent) {
    rect_transform* r = child.rect();
    if (r == nullptr) {
        child.set_local_position({parent.x + left, parent.y + parent.height - top, 0.0f});
        return;
    }
    const rect_area own = child.local_rect();
    const float x = parent.x + left - own.x;
    const float y = parent.y + parent.height - top - (own.y + own.height);
    child.set_local_position({x, y, child.local_position().z});
}

// Hands `place` each active child of `parent` in order, with its rectangle (null when it has none) anchored
// at the centre, so that the layout alone decides where it stands.
template <class F> void for_each_laid_out_child(object& parent, F&& place) {
    for (std::size_t i = 0; i < parent.child_count(); ++i) {
        object& c = *parent.child(i);
        if (!c.active_self()) {
            continue;
        }
        rect_transform* r = c.rect();
        if (r != nullptr) {
            r->anchor_min = r->anchor_max = {0.5f, 0.5f};
        }
        place(c, r);
    }
}

void grow_height(object& obj, float height) {
    rect_transform* r = obj.rect();
    if (r == nullptr || r->anchor_min.y != r->anchor_max.y) {
        return;
    }
    r->size_delta.y = height;
}

} // namespace

void grid_layout::on_layout() {
    object& self = owner();
    const rect_area area = self.local_rect();
    const float step_x = cell_size.x + spacing.x;
    std::int32_t per_row = columns;
    if (per_row <= 0) {
        per_row =
            step_x > 0.0f
                ? std::max(1, static_cast<std::int32_t>((area.width - padding.x * 2 + spacing.x) / step_x))
                : 1;
    }
    std::int32_t index = 0;
    for_each_laid_out_child(self, [&](object& c, rect_transform* r) {
        if (r != nullptr) {
            r->size_delta = cell_size;
        }
        const std::int32_t col = index % per_row;
        const std::int32_t row = index / per_row;
        place_top_left(c, padding.x + static_cast<float>(col) * step_x,
                       padding.y + static_cast<float>(row) * (cell_size.y + spacing.y), area);
        ++index;
    });
    if (fit_height) {
        const std::int32_t rows = (index + per_row - 1) / per_row;
        grow_height(self, padding.y * 2 + static_cast<float>(rows) * cell_size.y +
                              static_cast<float>(std::max(0, rows - 1)) * spacing.y);
    }
}

void vertical_layout::on_layout() {
    object& self = owner();
    const rect_area area = self.local_rect();
    float top = padding.y;
    std::int32_t placed = 0;
    for_each_laid_out_child(self, [&](object& c, rect_transform* r) {
        if (r != nullptr) {
            r->size_delta.x = area.width - padding.x * 2;
        }
        place_top_left(c, padding.x, top, area);
        top += c.local_rect().height + spacing;
        ++placed;
    });
    if (fit_height) {
        grow_height(self, top - (placed > 0 ? spacing : 0.0f) + padding.y);
    }
}

float scroll_view::scroll_range() const {
    if (content == nullptr) {
        return 0.0f;
    }
    return std::max(0.0f, content->local_rect().height - owner().local_rect().height);
}

void scroll_view::on_pointer_down() {
    last_pointer_y_ = runtime().pointer_position().y;
}

void scroll_view::on_drag() {
    auto& rt = runtime();
    const auto area = rt.screen_rect(owner());
    const float range = scroll_range();
    const float y = rt.pointer_position().y;
    if (area && area->height > 0.0f && range > 0.0f) {
        // Pixels to canvas units: the view's own height is known in both. Screen y grows downwards, and
        // the content follows the finger: up towards the bottom of the list (0), down towards its top (1).
        const float units = (y - last_pointer_y_) * owner().local_rect().height / area->height;
        vertical_position = std::clamp(vertical_position + units / range, 0.0f, 1.0f);
    }
    last_pointer_y_ = y;
}

void scroll_view::update() {
    auto& rt = runtime();
    const float wheel = rt.scroll_delta();
    const float range = scroll_range();
    if (wheel == 0.0f || range <= 0.0f) {
        return;
    }
    // The wheel scrolls the view under the pointer only.
    if (const auto area = rt.screen_rect(owner()); area && contains(*area, rt.pointer_position())) {
        vertical_position = std::clamp(vertical_position + wheel * wheel_step / range, 0.0f, 1.0f);
    }
}

void scroll_view::on_layout() {
    if (content == nullptr || content->rect() == nullptr) {
        return;
    }
    const rect_area view = owner().local_rect();
    const float range = scroll_range();
    const float offset = (1.0f - std::clamp(vertical_position, 0.0f, 1.0f)) * range;
    place_top_left(*content, (view.width - content->local_rect().width) * 0.5f, -offset, view);
}

} // namespace kr
