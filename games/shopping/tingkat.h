#pragma once

#include <cstdint>

namespace kr {

// The levels of the shopping game: the quantity level (lowest quantity), the price level (lowest price in
// thousands) and the number of goods rows of the bill.
struct tingkat_belanja {
    std::int32_t level_angka = 1;
    std::int32_t level_uang = 1;
    std::int32_t level_soal = 1;
};

// The ranges a bill draws its prices and quantities from.
struct batas_nota {
    float uang_bawah = 0.0f;
    float uang_atas = 0.0f;
    float jumlah_bawah = 0.0f;
    float jumlah_atas = 0.0f;
};

// The levels of question number `terjawab`, moved on from those of the question before: prices rise at
// every even question and quantities at every fourth; questions 10 and 25 add a row and start the prices
// and quantities over.
tingkat_belanja naik_tingkat(tingkat_belanja sebelumnya, std::int32_t terjawab);

// Prices from the price level's thousands to 4000 more, quantities from the quantity level to 3 more.
batas_nota batas_tingkat(const tingkat_belanja& tingkat);

} // namespace kr
