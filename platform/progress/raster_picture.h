#pragma once

#include "platform/progress/drawing.h"

#include <cstdint>
#include <vector>

namespace kr {

// A picture of whole pixels drawn like a printed page, on white: coordinates are pixels.
class raster_picture : public drawing {
  public:
    raster_picture(int width, int height);
    ~raster_picture();

    int width() const { return width_; }
    int height() const { return height_; }
    // The pixels so far, three bytes each in blue, green, red order, row after row.
    std::vector<std::uint8_t> bgr();

  private:
    int width_;
    int height_;
};

} // namespace kr
