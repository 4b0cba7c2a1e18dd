#include "platform/progress/drawing.h"

#include "platform/progress/cairo_canvas.h"

#include <string>

namespace kr {

void drawing::fill_rect(double x, double y, double w, double h, pdf_colour colour) {
    if (canvas_ != nullptr) {
        cairo_->fill_rect(canvas_, x, y, w, h, colour);
    }
}

void drawing::rounded_rect(double x, double y, double w, double h, double radius, pdf_colour colour) {
    if (canvas_ != nullptr) {
        cairo_->rounded_rect(canvas_, x, y, w, h, radius, colour);
    }
}

void drawing::dashed_rect(double x, double y, double w, double h, pdf_colour colour) {
    if (canvas_ != nullptr) {
        cairo_->dashed_rect(canvas_, x, y, w, h, colour);
    }
}

void drawing::text(double x, double y, double size, bool bold, std::string_view text, pdf_colour colour) {
    if (canvas_ != nullptr) {
        cairo_->text(canvas_, x, y, size, bold, std::string(text), colour);
    }
}

double drawing::text_width(double size, bool bold, std::string_view text) {
    return canvas_ != nullptr ? cairo_->text_width(canvas_, size, bold, std::string(text)) : 0.0;
}

void drawing::text_centred(double x, double y, double size, bool bold, std::string_view text,
                           pdf_colour colour) {
    const double width = text_width(size, bold, text);
    this->text(x - width / 2.0, y, size, bold, text, colour);
}

bool drawing::svg(const std::filesystem::path& file, double x, double y, double w, double h) {
    return canvas_ != nullptr && cairo_->svg(canvas_, file.c_str(), x, y, w, h);
}

} // namespace kr
