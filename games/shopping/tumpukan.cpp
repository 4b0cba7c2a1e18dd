#include "games/shopping/tumpukan.h"

namespace kr {

vec2 geser_tumpukan(std::size_t ke) {
    // Four rows of four: each note covers the right part of the one before and the lower part of the
    // row above, so the value on every note's left stays in sight. Later rounds lie a little lower.
    constexpr std::size_t per_putaran = 16;
    const std::size_t tempat = ke % per_putaran;
    const auto putaran = static_cast<float>((ke / per_putaran) % 2);
    const auto kolom = static_cast<float>(tempat % 4);
    const auto baris = static_cast<float>(tempat / 4);
    return {kolom * 62.0f, -(baris * 44.0f + putaran * 4.0f)};
}

} // namespace kr
