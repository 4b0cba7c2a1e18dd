#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kr {

class random_source;

// The difficulty band of an exchange question: how many denominations are asked, how many notes of each
// make up the amount, and which stretch of pecahan_uang the denominations come from (indices, the upper
// one drawn less often).
struct pita_soal {
    std::int32_t jenis_pecahan = 2;
    std::int32_t angka_bawah = 1;
    std::int32_t angka_atas = 3;
    std::int32_t uang_bawah = 4;
    std::int32_t uang_atas = 6;
};

// The band of the question with that number, counted from 1.
pita_soal pita_untuk(std::int32_t terjawab);
// Which band that is, counted from 1: the level the answer log keeps.
std::int32_t tingkat_pita(std::int32_t terjawab);

// One drawn question: the denominations in the order drawn (all different), how many of each, and the
// amount they make together.
struct soal_penukaran {
    std::vector<std::int32_t> pecahan;
    std::vector<std::int32_t> jumlah;
    std::int32_t total = 0;
};

// Draws a question of the band from the shared random source.
soal_penukaran buat_soal_penukaran(random_source& acak, const pita_soal& pita);

// "Saya ingin menukar uang Rp16.000,- dengan uang pecahan", a line break, then the denominations in yellow.
std::string teks_soal_penukaran(const soal_penukaran& soal);
// The short reminder of the question that stays beside a wrong answer's message:
// "Rp16.000,- dengan Rp5.000,- dan Rp2.000,-".
std::string teks_pengingat_soal(const soal_penukaran& soal);

} // namespace kr
