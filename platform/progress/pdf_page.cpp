#include "platform/progress/pdf_page.h"

#include "platform/device/log.h"
#include "platform/progress/cairo_canvas.h"

#include <string>

namespace kr {

pdf_page::pdf_page(const std::filesystem::path& file) : file_(file) {
    std::string why;
    cairo_ = find_cairo_canvas(why);
    if (cairo_ == nullptr) {
        log_line("pdf", "cannot write " + file_.string() + ": " + why);
        return;
    }
    canvas_ = cairo_->open_pdf(file_.c_str(), width, height);
}

pdf_page::~pdf_page() {
    if (canvas_ != nullptr) {
        cairo_->close(canvas_);
    }
}

void pdf_page::next_page() {
    if (canvas_ != nullptr) {
        cairo_->next_page(canvas_);
    }
}

bool pdf_page::finish() {
    return canvas_ != nullptr && cairo_->finish(canvas_, file_.c_str());
}

} // namespace kr
