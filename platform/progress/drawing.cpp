#include "platform/progress/drawing.h"

#include "platform/device/log.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <numbers>
#include <string>

namespace kr {

void drawing::fill_rect(double x, double y, double w, double h, pdf_colour colour) {
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
}

void drawing::rounded_rect(double x, double y, double w, double h, double radius, pdf_colour colour) {
    constexpr double quarter = std::numbers::pi / 2.0;
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, x + w - radius, y + radius, radius, -quarter, 0.0);
    cairo_arc(cr_, x + w - radius, y + h - radius, radius, 0.0, quarter);
    cairo_arc(cr_, x + radius, y + h - radius, radius, quarter, 2.0 * quarter);
    cairo_arc(cr_, x + radius, y + radius, radius, 2.0 * quarter, 3.0 * quarter);
    cairo_close_path(cr_);
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    cairo_fill(cr_);
}

void drawing::dashed_rect(double x, double y, double w, double h, pdf_colour colour) {
    const double dashes[] = {4.0, 3.0};
    cairo_save(cr_);
    cairo_set_dash(cr_, dashes, 2, 0.0);
    cairo_set_line_width(cr_, 0.6);
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_stroke(cr_);
    cairo_restore(cr_);
}

void drawing::set_font(double size, bool bold, pdf_colour colour) {
    cairo_select_font_face(cr_, "Andika", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size);
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
}

void drawing::text(double x, double y, double size, bool bold, std::string_view text, pdf_colour colour) {
    set_font(size, bold, colour);
    const std::string owned(text);
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, owned.c_str());
}

double drawing::text_width(double size, bool bold, std::string_view text) {
    set_font(size, bold, {});
    const std::string owned(text);
    cairo_text_extents_t extents{};
    cairo_text_extents(cr_, owned.c_str(), &extents);
    return extents.x_advance;
}

void drawing::text_centred(double x, double y, double size, bool bold, std::string_view text,
                           pdf_colour colour) {
    const double width = text_width(size, bold, text);
    this->text(x - width / 2.0, y, size, bold, text, colour);
}

bool drawing::svg(const std::filesystem::path& file, double x, double y, double w, double h) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
    if (handle == nullptr) {
        log_line("drawing",
                 "cannot read " + file.string() + ": " + (error != nullptr ? error->message : "?"));
        g_clear_error(&error);
        return false;
    }
    const RsvgRectangle box{x, y, w, h};
    const bool drawn = rsvg_handle_render_document(handle, cr_, &box, &error) != 0;
    if (!drawn) {
        log_line("drawing",
                 "cannot draw " + file.string() + ": " + (error != nullptr ? error->message : "?"));
        g_clear_error(&error);
    }
    g_object_unref(handle);
    return drawn;
}

} // namespace kr
