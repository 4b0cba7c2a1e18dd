#include "reference/teks_tabel.h"

#include <cstdint>

namespace kr {

namespace {

char32_t kecil(char32_t c) {
    if (c >= U'A' && c <= U'Z') {
        return c + 32;
    }
    // À to Þ, except the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
        return c + 32;
    }
    // Latin Extended-A pairs capitals and small letters side by side, with the odd stretch from Ĺ to Ň
    // and from Ź to Ž; İ (U+0130) and ĸ (U+0138) have no partner of that kind.
    if (c >= 0x100 && c <= 0x137 && c != 0x130) {
        return (c % 2 == 0) ? c + 1 : c;
    }
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        return (c % 2 == 1) ? c + 1 : c;
    }
    if (c >= 0x14A && c <= 0x177) {
        return (c % 2 == 0) ? c + 1 : c;
    }
    if (c == 0x178) {
        return 0xFF;
    }
    return c;
}

} // namespace

std::string huruf_kecil(std::string_view teks) {
    std::string keluar;
    keluar.reserve(teks.size());
    std::size_t i = 0;
    while (i < teks.size()) {
        const auto b = static_cast<std::uint8_t>(teks[i]);
        // Only the two-byte forms can hold a letter that changes here (U+0080 to U+07FF).
        if (b >= 0xC2 && b <= 0xDF && i + 1 < teks.size() &&
            (static_cast<std::uint8_t>(teks[i + 1]) & 0xC0) == 0x80) {
            // A letter in that range keeps to it in lower case, so it stays two bytes long.
            const char32_t c = kecil((static_cast<char32_t>(b & 0x1F) << 6) |
                                     (static_cast<std::uint8_t>(teks[i + 1]) & 0x3F));
            keluar.push_back(static_cast<char>(0xC0 | (c >> 6)));
            keluar.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            i += 2;
            continue;
        }
        keluar.push_back(b < 0x80 ? static_cast<char>(kecil(b)) : teks[i]);
        ++i;
    }
    return keluar;
}

} // namespace kr
