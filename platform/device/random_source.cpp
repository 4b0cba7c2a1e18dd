#include "platform/device/random_source.h"

#include <algorithm>
#include <chrono>

namespace kr {

float random_source::uniform_closed(float a, float b) {
    if (!(b > a)) {
        return a;
    }
    // 2^24 + 1 equally likely steps from a to b, so that b itself is a possible draw.
    constexpr std::uint64_t steps = (1u << 24);
    std::uniform_int_distribution<std::uint64_t> pick(0, steps);
    const double t = static_cast<double>(pick(engine_)) / static_cast<double>(steps);
    const double value = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * t;
    return std::clamp(static_cast<float>(value), a, b);
}

std::int32_t random_source::uniform_int(std::int32_t a, std::int32_t b) {
    if (b <= a) {
        return a;
    }
    std::uniform_int_distribution<std::int64_t> pick(a, static_cast<std::int64_t>(b) - 1);
    return static_cast<std::int32_t>(pick(engine_));
}

std::uint64_t random_source::seed_from_clock() {
    return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

} // namespace kr
