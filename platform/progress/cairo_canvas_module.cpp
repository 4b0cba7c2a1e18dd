#include "platform/device/module_loader.h"
#include "platform/progress/cairo_canvas.h"

namespace kr {

const cairo_canvas_functions* find_cairo_canvas(std::string& why) {
    static std::string load_error;
    // Loaded with the first page or picture, and kept for the rest of the run.
    static const cairo_canvas_functions* const functions = module_entry_points<cairo_canvas_functions>(
        "KENAL_RUPIAH_DRAWING_MODULE", KR_DRAWING_MODULE_NAME, "kr_cairo_canvas", load_error);
    if (functions == nullptr) {
        why = "the drawing module cannot be loaded: " + load_error;
    }
    return functions;
}

} // namespace kr
