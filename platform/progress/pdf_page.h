#pragma once

#include <filesystem>
#include <string_view>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace kr {

struct pdf_colour {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

// One A4 page written as a PDF with cairo, for printing. Coordinates are points from the top left
// (595 x 842); texts are UTF-8, set in Andika (or the nearest font fontconfig finds), `y` their baseline.
class pdf_page {
  public:
    static constexpr double width = 595.0;
    static constexpr double height = 842.0;

    explicit pdf_page(const std::filesystem::path& file);
    ~pdf_page();
    pdf_page(const pdf_page&) = delete;
    pdf_page& operator=(const pdf_page&) = delete;

    void fill_rect(double x, double y, double w, double h, pdf_colour colour);
    void text(double x, double y, double size, bool bold, std::string_view text, pdf_colour colour);
    // The text with its middle at x.
    void text_centred(double x, double y, double size, bool bold, std::string_view text, pdf_colour colour);
    // Ends the page and closes the file; false (logged) when cairo could not write it.
    bool finish();

  private:
    void set_font(double size, bool bold, pdf_colour colour);

    std::filesystem::path file_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

} // namespace kr
