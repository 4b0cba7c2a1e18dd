#include "platform/json/name_hash.h"

#include <random>

namespace kr {

name_hash::name_hash() {
    static const std::uint64_t seed = (std::uint64_t{std::random_device{}()} << 32) | std::random_device{}();
    seed_ = seed;
}

} // namespace kr
