#pragma once

#include <filesystem>
#include <string_view>

namespace kr {

struct cairo_canvas;
struct cairo_canvas_functions;

struct pdf_colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

// Drawing onto a cairo surface, for the printed pages and the pictures made like them. Coordinates are
// the surface's units from the top left; texts are UTF-8, set in Andika (or the nearest font fontconfig
// finds), `y` their baseline.
class drawing {
  public:
    drawing(const drawing&) = delete;
    drawing& operator=(const drawing&) = delete;

    void fill_rect(double x, double y, double w, double h, pdf_colour colour);
    void rounded_rect(double x, double y, double w, double h, double radius, pdf_colour colour);
    // A thin dashed outline, as a line to cut along.
    void dashed_rect(double x, double y, double w, double h, pdf_colour colour);
    void text(double x, double y, double size, bool bold, std::string_view text, pdf_colour colour);
    // The text with its middle at x.
    void text_centred(double x, double y, double size, bool bold, std::string_view text, pdf_colour colour);
    // The width of the text at that size.
    double text_width(double size, bool bold, std::string_view text);
    // An SVG picture scaled into the box; false (logged) when the file cannot be read.
    bool svg(const std::filesystem::path& file, double x, double y, double w, double h);

  protected:
    drawing() = default;
    ~drawing() = default;
    // Null, and so is the canvas, where cairo cannot be loaded: then nothing is drawn.
    const cairo_canvas_functions* cairo_ = nullptr;
    cairo_canvas* canvas_ = nullptr;
};

} // namespace kr
