#include "platform/progress/pdf_page.h"

#include "platform/device/log.h"

#include <cairo-pdf.h>
#include <cairo.h>

namespace kr {

pdf_page::pdf_page(const std::filesystem::path& file)
    : file_(file), surface_(cairo_pdf_surface_create(file.c_str(), width, height)) {
    cr_ = cairo_create(surface_);
}

pdf_page::~pdf_page() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void pdf_page::next_page() {
    cairo_show_page(cr_);
}

bool pdf_page::finish() {
    cairo_show_page(cr_);
    cairo_surface_finish(surface_);
    const cairo_status_t status = cairo_surface_status(surface_);
    if (status != CAIRO_STATUS_SUCCESS) {
        log_line("pdf", "cannot write " + file_.string() + ": " + cairo_status_to_string(status));
        return false;
    }
    return true;
}

} // namespace kr
