#pragma once

#include "platform/progress/drawing.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kr {

// A cairo surface with its drawing context: a PDF file's pages or a picture of pixels.
struct cairo_canvas;

// Cairo and librsvg behind the printed pages and the pictures drawn like them, reached through these entry
// points. On the desktop they are a module of the game's own, loaded with the libraries behind it when
// the first page or picture is drawn.
struct cairo_canvas_functions {
    // A PDF written to `file`, pages of `width` x `height` points; null when cairo cannot make one.
    cairo_canvas* (*open_pdf)(const char* file, double width, double height);
    // A picture of `width` x `height` pixels, white.
    cairo_canvas* (*open_picture)(int width, int height);
    void (*close)(cairo_canvas* c);
    void (*fill_rect)(cairo_canvas* c, double x, double y, double w, double h, pdf_colour colour);
    void (*rounded_rect)(cairo_canvas* c, double x, double y, double w, double h, double radius,
                         pdf_colour colour);
    void (*dashed_rect)(cairo_canvas* c, double x, double y, double w, double h, pdf_colour colour);
    void (*text)(cairo_canvas* c, double x, double y, double size, bool bold, const std::string& text,
                 pdf_colour colour);
    double (*text_width)(cairo_canvas* c, double size, bool bold, const std::string& text);
    // False (logged) when the file cannot be read or drawn.
    bool (*svg)(cairo_canvas* c, const char* file, double x, double y, double w, double h);
    void (*next_page)(cairo_canvas* c);
    // Ends the last page and closes the file; false (logged) when cairo could not write it.
    bool (*finish)(cairo_canvas* c, const char* file);
    // The picture's pixels, three bytes each in blue, green, red order, row after row.
    void (*bgr)(cairo_canvas* c, std::vector<std::uint8_t>& out);
};

// The functions; null, with the reason in `why`, when they cannot be loaded.
const cairo_canvas_functions* find_cairo_canvas(std::string& why);

} // namespace kr
