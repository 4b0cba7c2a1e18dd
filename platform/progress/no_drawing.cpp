#include "platform/progress/drawing.h"
#include "platform/progress/raster_picture.h"

// The web game has no cairo: drawings draw nothing, and a picture stays white.
namespace kr {

void drawing::fill_rect(double, double, double, double, pdf_colour) {}

void drawing::rounded_rect(double, double, double, double, double, pdf_colour) {}

void drawing::dashed_rect(double, double, double, double, pdf_colour) {}

void drawing::text(double, double, double, bool, std::string_view, pdf_colour) {}

void drawing::text_centred(double, double, double, bool, std::string_view, pdf_colour) {}

double drawing::text_width(double, bool, std::string_view) {
    return 0.0;
}

bool drawing::svg(const std::filesystem::path&, double, double, double, double) {
    return false;
}

raster_picture::raster_picture(int width, int height) : width_(width), height_(height) {}

raster_picture::~raster_picture() = default;

std::vector<std::uint8_t> raster_picture::bgr() {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3,
                                     0xff);
}

} // namespace kr
