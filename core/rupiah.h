#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kr {

class random_source;

// Amount text: digits grouped in threes with "." between groups (1000 -> "1.000").
std::string teks_nominal(std::int32_t nilai);
// Money text: "Rp" + amount text + ",-" (10000 -> "Rp10.000,-").
std::string teks_rupiah(std::int32_t nilai);

inline constexpr std::array<std::int32_t, 6> pecahan_kuis{1000, 2000, 5000, 10000, 20000, 50000};
inline constexpr std::array<std::int32_t, 10> pecahan_uang{100,  200,   500,   1000,  2000,
                                                           5000, 10000, 20000, 50000, 100000};

inline constexpr std::array<std::string_view, 19> daftar_nama{
    "Andi",  "Anto", "Budi",  "Chika", "Santi", "Salsa", "Rahma", "Dita", "Irfan", "Deny",
    "Bagus", "Ari",  "Dayat", "Siska", "Yuni",  "Siti",  "Sinta", "Sari", "Susilo"};

inline constexpr std::array<std::string_view, 24> daftar_barang{
    "Celana",     "Baju",       "Topi",   "Tas",     "Sabun",       "Sikat Gigi", "Shampoo",     "Kaos Kaki",
    "Kemeja",     "Sepatu",     "Sapu",   "Bantal",  "Selimut",     "Lampu",      "Kipas Angin", "Kaca Mata",
    "Buku Tulis", "Kalkulator", "Piring", "Gunting", "Jam Dinding", "Gelas",      "Bola",        "Sandal"};

// A real drawn uniformly from [a, b], both ends included.
float acak_real(random_source& acak, float a, float b);
// An integer drawn uniformly from a to b - 1.
std::int32_t acak_bulat(random_source& acak, std::int32_t a, std::int32_t b);
// The index of a list of n entries: trunc(acak_real(0, n - 0.6)); the last index is drawn less often.
std::int32_t acak_indeks(random_source& acak, std::int32_t n);

} // namespace kr
