#include "platform/progress/pdf_page.h"

#include "platform/device/log.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <string>

namespace kr {

pdf_page::pdf_page(const std::filesystem::path& file)
    : file_(file), surface_(cairo_pdf_surface_create(file.c_str(), width, height)),
      cr_(cairo_create(surface_)) {}

pdf_page::~pdf_page() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void pdf_page::fill_rect(double x, double y, double w, double h, pdf_colour colour) {
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
}

void pdf_page::set_font(double size, bool bold, pdf_colour colour) {
    cairo_select_font_face(cr_, "Andika", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size);
    cairo_set_source_rgb(cr_, colour.r, colour.g, colour.b);
}

void pdf_page::text(double x, double y, double size, bool bold, std::string_view text, pdf_colour colour) {
    set_font(size, bold, colour);
    const std::string owned(text);
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, owned.c_str());
}

void pdf_page::text_centred(double x, double y, double size, bool bold, std::string_view text,
                            pdf_colour colour) {
    set_font(size, bold, colour);
    const std::string owned(text);
    cairo_text_extents_t extents{};
    cairo_text_extents(cr_, owned.c_str(), &extents);
    cairo_move_to(cr_, x - extents.x_advance / 2.0, y);
    cairo_show_text(cr_, owned.c_str());
}

bool pdf_page::finish() {
    cairo_show_page(cr_);
    cairo_surface_finish(surface_);
    const cairo_status_t status = cairo_surface_status(surface_);
    if (status != CAIRO_STATUS_SUCCESS) {
        log_line("kemajuan", "cannot write " + file_.string() + ": " + cairo_status_to_string(status));
        return false;
    }
    return true;
}

} // namespace kr
