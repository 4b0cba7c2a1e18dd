#pragma once

#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <cstdint>

namespace kr {

class object;

// Places the active children in rows of cells from the top left, left to right.
class grid_layout : public component {
  public:
    vec2 cell_size{100.0f, 100.0f};
    vec2 spacing{};
    vec2 padding{};
    // Cells per row; 0 fits as many as the width allows.
    std::int32_t columns = 0;
    // Grows the object's height to hold every row (the content of a scroll view).
    bool fit_height = false;

    void on_layout() override;
};

// Stacks the active children from the top, each as wide as the object.
class vertical_layout : public component {
  public:
    float spacing = 0.0f;
    vec2 padding{};
    bool fit_height = false;

    void on_layout() override;
};

// A vertical scroll view: `content` moves inside the object's rectangle; 1 shows the top, 0 the bottom.
class scroll_view : public component {
  public:
    object* content = nullptr;
    float vertical_position = 1.0f;
    float wheel_step = 60.0f;

    bool takes_pointer() const override { return true; }
    void on_pointer_down() override;
    void on_drag() override;
    void update() override;
    void on_layout() override;
    // How far the content can move, in canvas units.
    float scroll_range() const;

  private:
    float last_pointer_y_ = 0.0f;
};

} // namespace kr
