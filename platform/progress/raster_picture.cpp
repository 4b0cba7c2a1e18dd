#include "platform/progress/raster_picture.h"

#include <cairo.h>

namespace kr {

raster_picture::raster_picture(int width, int height)
    : width_(width), height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)) {
    cr_ = cairo_create(surface_);
    fill_rect(0, 0, width, height, {1.0, 1.0, 1.0});
}

raster_picture::~raster_picture() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

std::vector<std::uint8_t> raster_picture::bgr() {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
    for (int y = 0; y < height_; ++y) {
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width_; ++x) {
            // CAIRO_FORMAT_RGB24 keeps each pixel as a native 32-bit word 0x00RRGGBB.
            const auto word = *reinterpret_cast<const std::uint32_t*>(row + 4 * x);
            out.push_back(static_cast<std::uint8_t>(word & 0xff));
            out.push_back(static_cast<std::uint8_t>((word >> 8) & 0xff));
            out.push_back(static_cast<std::uint8_t>((word >> 16) & 0xff));
        }
    }
    return out;
}

} // namespace kr
