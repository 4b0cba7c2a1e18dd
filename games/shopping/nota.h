#pragma once

#include "games/shopping/tingkat.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kr {

class random_source;

// One goods row of a bill.
struct baris_nota {
    std::string_view barang;
    std::int32_t harga = 0;
    std::int32_t jumlah = 0;
};

// A drawn bill: the shopper (0 or 1), three rows (all drawn whatever the level), how many of them count,
// and the total of those.
struct nota_belanja {
    std::int32_t tokoh = 0;
    std::array<baris_nota, 3> baris{};
    std::int32_t jumlah_baris = 1;
    std::int32_t total = 0;
};

// Draws a bill in the game's order: the shopper, three prices, three quantities, three goods. `level_soal`
// rows count toward the total (1 to 3).
nota_belanja buat_nota(random_source& acak, const batas_nota& batas, std::int32_t level_soal);

} // namespace kr
