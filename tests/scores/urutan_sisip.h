#pragma once

#include "scores/tabel_skor.h"

#include <vector>

namespace kr::testing {

// The table sort written out as the high-score panel first had it: a stable insertion sort by score,
// highest first, over every record. Kept only as the yardstick of the one-pass selection.
inline void urutkan_sisip(std::vector<catatan_skor>& semua) {
    for (std::size_t i = 1; i < semua.size(); ++i) {
        const catatan_skor geser = semua[i];
        std::size_t j = i;
        while (j > 0 && semua[j - 1].userScore < geser.userScore) {
            semua[j] = semua[j - 1];
            --j;
        }
        semua[j] = geser;
    }
}

} // namespace kr::testing
