#pragma once

#include <filesystem>
#include <string_view>

typedef struct _cairo cairo_t;

namespace kr {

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
    cairo_t* cr_ = nullptr;

  private:
    void set_font(double size, bool bold, pdf_colour colour);
};

} // namespace kr
