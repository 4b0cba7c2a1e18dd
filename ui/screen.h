#pragma once

#include "platform/scene/component.h"

#include <optional>

namespace kr {

// The camera values for a screen's aspect ratio (width over height); none from 1.8 up, where the camera
// keeps what the scene set.
struct pas_kamera {
    float orthographic_size = 0.0f;
    float field_of_view = 0.0f;
};
std::optional<pas_kamera> pas_untuk(float aspect);

// Fits the 2D camera on its object to the main camera's aspect ratio by its orthographic size, when it
// starts and every frame.
class screen : public component {
  public:
    void start() override { pas(); }
    void update() override { pas(); }

  private:
    void pas();
};

// Fits the 3D camera on its object by its vertical field of view, like `screen`.
class screen_3D : public component {
  public:
    void start() override { pas(); }
    void update() override { pas(); }

  private:
    void pas();
};

// Every frame, sizes the cells of the grid on its object to half the object's width, so that two cells side
// by side fill it (spacing and margins not subtracted); the cell height stays.
class flexible_box_layout : public component {
  public:
    void update() override;
};

} // namespace kr
