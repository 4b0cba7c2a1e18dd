#include "platform/device/log.h"
#include "platform/progress/pdf_page.h"

// The web game writes no PDF (cairo is not built for the browser): the page draws nothing and finish()
// says plainly that printing is not available, as a failed write does on the desktop.
namespace kr {

pdf_page::pdf_page(const std::filesystem::path& file) : file_(file) {}

pdf_page::~pdf_page() = default;

void pdf_page::next_page() {}

bool pdf_page::finish() {
    log_line("progress", "no PDF of " + file_.string() + ": the browser build cannot write one");
    return false;
}

} // namespace kr
