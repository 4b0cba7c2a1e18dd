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
// The values for the main camera's aspect ratio; none without a main camera.
std::optional<pas_kamera> pas_layar_utama(const component& c);

// Fits the 2D camera on its object to the main camera's aspect ratio by its orthographic size, when it
// starts and every frame.
class screen : public component {
  public:
    void start() override { pas(); }
    void update() override { pas(); }

  private:
    void pas();
};

} // namespace kr
