#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kr {

// A hash of an object's member names, seeded once a run, so that no text can be made whose names all fall
// on one slot of a table. Short names, which are nearly all, cost a few multiplications inline.
class name_hash {
  public:
    name_hash();

    std::uint64_t operator()(std::string_view name) const {
        const char* p = name.data();
        std::size_t n = name.size();
        std::uint64_t h = seed_ ^ mix(n, k1);
        while (n > 16) {
            h = mix(load(p, 8) ^ k2 ^ h, load(p + 8, 8) ^ k1);
            p += 16;
            n -= 16;
        }
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        if (n >= 8) {
            a = load(p, 8);
            b = load(p + n - 8, 8);
        } else if (n >= 4) {
            a = load(p, 4);
            b = load(p + n - 4, 4);
        } else if (n > 0) {
            a = (std::uint64_t{static_cast<unsigned char>(p[0])} << 16) |
                (std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8) |
                static_cast<unsigned char>(p[n - 1]);
        }
        return mix(mix(a ^ k2, b ^ h) ^ k1, h ^ n);
    }

  private:
    static constexpr std::uint64_t k1 = 0xa0761d6478bd642fu;
    static constexpr std::uint64_t k2 = 0xe7037ed1a0b428dbu;

    // The two halves of the full product, folded.
    static std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
        __extension__ typedef unsigned __int128 wide;
        const wide product = static_cast<wide>(a) * b;
        return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }

    static std::uint64_t load(const char* p, std::size_t bytes) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, bytes);
        return v;
    }

    std::uint64_t seed_;
};

} // namespace kr
