#include "core/rupiah.h"

#include "platform/device/random_source.h"

namespace kr {

std::string teks_nominal(std::int32_t nilai) {
    // Widen first: the magnitude of the smallest 32-bit value does not fit in 32 bits.
    const std::int64_t wide = nilai;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (wide < 0) {
        out.push_back('-');
    }
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out.push_back('.');
        }
        out.push_back(digits[i]);
    }
    return out;
}

std::string teks_rupiah(std::int32_t nilai) {
    return "Rp" + teks_nominal(nilai) + ",-";
}

float acak_real(random_source& acak, float a, float b) {
    return acak.uniform_closed(a, b);
}

std::int32_t acak_bulat(random_source& acak, std::int32_t a, std::int32_t b) {
    return acak.uniform_int(a, b);
}

std::int32_t acak_indeks(random_source& acak, std::int32_t n) {
    return static_cast<std::int32_t>(acak_real(acak, 0.0f, static_cast<float>(n) - 0.6f));
}

} // namespace kr
