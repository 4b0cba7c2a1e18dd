#include "platform/progress/raster_picture.h"

#include "platform/device/log.h"
#include "platform/progress/cairo_canvas.h"

#include <string>

namespace kr {

raster_picture::raster_picture(int width, int height) : width_(width), height_(height) {
    std::string why;
    cairo_ = find_cairo_canvas(why);
    if (cairo_ == nullptr) {
        log_line("drawing", "cannot draw a picture: " + why);
        return;
    }
    canvas_ = cairo_->open_picture(width, height);
}

raster_picture::~raster_picture() {
    if (canvas_ != nullptr) {
        cairo_->close(canvas_);
    }
}

std::vector<std::uint8_t> raster_picture::bgr() {
    std::vector<std::uint8_t> out;
    if (canvas_ != nullptr) {
        cairo_->bgr(canvas_, out);
    } else {
        // Nothing could be drawn: the picture stays white.
        out.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3, 0xff);
    }
    return out;
}

} // namespace kr
