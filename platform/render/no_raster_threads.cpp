#include "platform/render/raster_worker.h"

// The web game has no threads: nothing is rasterised ahead.
namespace kr {

unsigned raster_threads() {
    return 0;
}

} // namespace kr
