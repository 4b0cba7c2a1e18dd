#pragma once

#include "platform/media/live_picture.h"

#include <cstdint>

namespace kr {

// Shows the camera's newest picture in its object's rectangle (nothing while there is none).
class camera_view : public live_picture {
  public:
    void update() override;
    const video_picture* picture() const override;
    std::uint64_t picture_serial() const override;

  private:
    video_picture picture_;
};

} // namespace kr
