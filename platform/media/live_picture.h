#pragma once

#include "platform/media/video_clip.h"
#include "platform/scene/component.h"

#include <cstdint>

namespace kr {

// A component showing a picture that changes (a video, a camera) in its object's rectangle.
class live_picture : public component {
  public:
    // For the renderer: the picture to draw (null while there is none), and a number that changes
    // whenever the picture does.
    virtual const video_picture* picture() const = 0;
    virtual std::uint64_t picture_serial() const = 0;
};

} // namespace kr
