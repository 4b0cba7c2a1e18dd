#include "platform/progress/cairo_canvas.h"

#include "platform/device/log.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <numbers>

namespace kr {

struct cairo_canvas {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
};

namespace {

cairo_canvas* with_context(cairo_surface_t* surface) {
    return new cairo_canvas{surface, cairo_create(surface)};
}

void close(cairo_canvas* c) {
    cairo_destroy(c->cr);
    cairo_surface_destroy(c->surface);
    delete c;
}

void fill_rect(cairo_canvas* c, double x, double y, double w, double h, pdf_colour colour) {
    cairo_set_source_rgb(c->cr, colour.r, colour.g, colour.b);
    cairo_rectangle(c->cr, x, y, w, h);
    cairo_fill(c->cr);
}

cairo_canvas* open_pdf(const char* file, double width, double height) {
    return with_context(cairo_pdf_surface_create(file, width, height));
}

cairo_canvas* open_picture(int width, int height) {
    cairo_canvas* c = with_context(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    fill_rect(c, 0, 0, width, height, {1.0, 1.0, 1.0});
    return c;
}

void rounded_rect(cairo_canvas* c, double x, double y, double w, double h, double radius, pdf_colour colour) {
    constexpr double quarter = std::numbers::pi / 2.0;
    cairo_t* cr = c->cr;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -quarter, 0.0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0.0, quarter);
    cairo_arc(cr, x + radius, y + h - radius, radius, quarter, 2.0 * quarter);
    cairo_arc(cr, x + radius, y + radius, radius, 2.0 * quarter, 3.0 * quarter);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_fill(cr);
}

void dashed_rect(cairo_canvas* c, double x, double y, double w, double h, pdf_colour colour) {
    const double dashes[] = {4.0, 3.0};
    cairo_t* cr = c->cr;
    cairo_save(cr);
    cairo_set_dash(cr, dashes, 2, 0.0);
    cairo_set_line_width(cr, 0.6);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_rectangle(cr, x, y, w, h);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void set_font(cairo_t* cr, double size, bool bold, pdf_colour colour) {
    cairo_select_font_face(cr, "Andika", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
}

void text(cairo_canvas* c, double x, double y, double size, bool bold, const std::string& text,
          pdf_colour colour) {
    set_font(c->cr, size, bold, colour);
    cairo_move_to(c->cr, x, y);
    cairo_show_text(c->cr, text.c_str());
}

double text_width(cairo_canvas* c, double size, bool bold, const std::string& text) {
    set_font(c->cr, size, bold, {});
    cairo_text_extents_t extents{};
    cairo_text_extents(c->cr, text.c_str(), &extents);
    return extents.x_advance;
}

bool svg(cairo_canvas* c, const char* file, double x, double y, double w, double h) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file, &error);
    if (handle == nullptr) {
        log_line("drawing",
                 std::string("cannot read ") + file + ": " + (error != nullptr ? error->message : "?"));
        g_clear_error(&error);
        return false;
    }
    const RsvgRectangle box{x, y, w, h};
    const bool drawn = rsvg_handle_render_document(handle, c->cr, &box, &error) != 0;
    if (!drawn) {
        log_line("drawing",
                 std::string("cannot draw ") + file + ": " + (error != nullptr ? error->message : "?"));
        g_clear_error(&error);
    }
    g_object_unref(handle);
    return drawn;
}

void next_page(cairo_canvas* c) {
    cairo_show_page(c->cr);
}

bool finish(cairo_canvas* c, const char* file) {
    cairo_show_page(c->cr);
    cairo_surface_finish(c->surface);
    const cairo_status_t status = cairo_surface_status(c->surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        log_line("pdf", std::string("cannot write ") + file + ": " + cairo_status_to_string(status));
        return false;
    }
    return true;
}

void bgr(cairo_canvas* c, std::vector<std::uint8_t>& out) {
    cairo_surface_flush(c->surface);
    const unsigned char* data = cairo_image_surface_get_data(c->surface);
    const int stride = cairo_image_surface_get_stride(c->surface);
    const int width = cairo_image_surface_get_width(c->surface);
    const int height = cairo_image_surface_get_height(c->surface);
    out.clear();
    out.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            // CAIRO_FORMAT_RGB24 keeps each pixel as a native 32-bit word 0x00RRGGBB.
            const auto word = *reinterpret_cast<const std::uint32_t*>(row + 4 * x);
            out.push_back(static_cast<std::uint8_t>(word & 0xff));
            out.push_back(static_cast<std::uint8_t>((word >> 8) & 0xff));
            out.push_back(static_cast<std::uint8_t>((word >> 16) & 0xff));
        }
    }
}

} // namespace

} // namespace kr

extern "C" const kr::cairo_canvas_functions* kr_cairo_canvas() {
    static const kr::cairo_canvas_functions functions{
        &kr::open_pdf, &kr::open_picture, &kr::close, &kr::fill_rect, &kr::rounded_rect, &kr::dashed_rect,
        &kr::text,     &kr::text_width,   &kr::svg,   &kr::next_page, &kr::finish,       &kr::bgr};
    return &functions;
}
