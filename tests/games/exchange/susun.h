#pragma once

#include <cstdint>
#include <vector>

namespace kr::testing {

// Counts of the asked denominations that make the amount, from the fewest notes of the first one up; empty
// when they cannot make it.
inline std::vector<std::int32_t> susun(const std::vector<std::int32_t>& d, std::int32_t total) {
    for (std::int32_t a = 1; a * d[0] < total; ++a) {
        const std::int32_t sisa = total - a * d[0];
        if (d.size() == 2) {
            if (sisa % d[1] == 0) {
                return {a, sisa / d[1]};
            }
            continue;
        }
        for (std::int32_t b = 1; b * d[1] < sisa; ++b) {
            if ((sisa - b * d[1]) % d[2] == 0) {
                return {a, b, (sisa - b * d[1]) / d[2]};
            }
        }
    }
    return {};
}

} // namespace kr::testing
