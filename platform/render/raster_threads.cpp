#include "platform/render/raster_worker.h"

#include <algorithm>
#include <thread>

namespace kr {

unsigned raster_threads() {
    return std::clamp(std::thread::hardware_concurrency(), 2u, 3u) - 1;
}

} // namespace kr
