#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kr {

class random_source;

// A four-option question: its text, the options for A to D, and the text of the right one.
struct soal_pilihan {
    std::string pertanyaan;
    std::array<std::string, 4> pilihan;
    std::string kunci;
};

// The ranges a shopping problem draws its prices and quantities from.
struct batas_belanja {
    float uang_bawah = 0.0f;
    float uang_atas = 0.0f;
    float jumlah_bawah = 0.0f;
    float jumlah_atas = 0.0f;
};

// How far apart the options of a shopping problem lie, by the size of its total.
std::int32_t langkah_pilihan(std::int32_t total);

// Three different wrong options near `nilai` (steps of `langkah`, written by `tulis`), none equal to `kunci`.
std::array<std::string, 3> pilihan_salah(random_source& acak, std::int32_t nilai, std::int32_t langkah,
                                         std::string (*tulis)(std::int32_t), const std::string& kunci);

// The key in a drawn slot (D less often than A, B, C), the wrong options in the other slots in their order.
std::array<std::string, 4> tempatkan_pilihan(random_source& acak, const std::string& kunci,
                                             const std::array<std::string, 3>& salah);

// Someone buys so many of one good (two goods with `dua_barang`) at a price: how much do they pay?
soal_pilihan soal_belanja(random_source& acak, std::string_view nama, const batas_belanja& batas,
                          bool dua_barang);

// Someone changes a sum into notes of one denomination: how many notes do they get?
soal_pilihan soal_tukar(random_source& acak, std::string_view nama, std::int32_t level_uang);

} // namespace kr
