#include "games/exchange/soal_penukaran.h"

#include "core/rupiah.h"

#include <algorithm>
#include <array>

namespace kr {

namespace {

struct baris_pita {
    std::int32_t sampai = 0;
    pita_soal pita;
};

// Each row holds up to and including question `sampai`; later questions use the last row.
constexpr std::array<baris_pita, 12> tabel_pita{{
    {1, {2, 1, 3, 4, 6}},
    {3, {2, 1, 5, 2, 4}},
    {5, {2, 2, 5, 3, 6}},
    {7, {2, 2, 5, 0, 3}},
    {9, {3, 1, 5, 3, 5}},
    {11, {3, 1, 5, 0, 3}},
    {13, {3, 2, 6, 3, 6}},
    {17, {3, 2, 6, 5, 8}},
    {19, {3, 2, 5, 5, 10}},
    {24, {3, 5, 5, 3, 7}},
    {29, {3, 3, 6, 3, 9}},
    {0, {3, 3, 10, 0, 9}},
}};

// trunc(acak_real(bawah, atas + 0.4)): every value below `atas` equally often, `atas` 0.4 as often.
std::int32_t undi(random_source& acak, std::int32_t bawah, std::int32_t atas) {
    return static_cast<std::int32_t>(
        acak_real(acak, static_cast<float>(bawah), static_cast<float>(atas) + 0.4f));
}

// A denomination of the band that the question does not ask yet. The band of questions 18 and 19 reaches
// one index past the table (10); such a draw is drawn again, like a repeated denomination, so the band
// asks 5000 to 100000, each equally often.
std::int32_t undi_pecahan(random_source& acak, const pita_soal& pita,
                          const std::vector<std::int32_t>& sudah) {
    while (true) {
        const std::int32_t i = undi(acak, pita.uang_bawah, pita.uang_atas);
        if (i < 0 || i >= static_cast<std::int32_t>(pecahan_uang.size())) {
            continue;
        }
        const std::int32_t d = pecahan_uang[static_cast<std::size_t>(i)];
        if (std::find(sudah.begin(), sudah.end(), d) == sudah.end()) {
            return d;
        }
    }
}

} // namespace

pita_soal pita_untuk(std::int32_t terjawab) {
    for (std::size_t i = 0; i + 1 < tabel_pita.size(); ++i) {
        if (terjawab <= tabel_pita[i].sampai) {
            return tabel_pita[i].pita;
        }
    }
    return tabel_pita.back().pita;
}

std::int32_t tingkat_pita(std::int32_t terjawab) {
    std::size_t i = 0;
    while (i + 1 < tabel_pita.size() && terjawab > tabel_pita[i].sampai) {
        ++i;
    }
    return static_cast<std::int32_t>(i) + 1;
}

soal_penukaran buat_soal_penukaran(random_source& acak, const pita_soal& pita) {
    soal_penukaran soal;
    for (std::int32_t i = 0; i < pita.jenis_pecahan; ++i) {
        const std::int32_t d = undi_pecahan(acak, pita, soal.pecahan);
        const std::int32_t n = undi(acak, pita.angka_bawah, pita.angka_atas);
        soal.pecahan.push_back(d);
        soal.jumlah.push_back(n);
        soal.total += d * n;
    }
    return soal;
}

std::string teks_soal_penukaran(const soal_penukaran& soal) {
    const auto& d = soal.pecahan;
    std::string teks = "Saya ingin menukar uang Rp" + teks_nominal(soal.total) +
                       ",- dengan uang pecahan\n<color=yellow>Rp" + teks_nominal(d.at(0));
    if (d.size() == 2) {
        teks += ",- dan Rp" + teks_nominal(d[1]) + ",-";
    } else {
        teks += ",-   Rp" + teks_nominal(d.at(1)) + ",-   " + teks_nominal(d.at(2)) + ",-";
    }
    return teks;
}

std::string teks_pengingat_soal(const soal_penukaran& soal) {
    std::string teks = "Rp" + teks_nominal(soal.total) + ",- dengan ";
    for (std::size_t i = 0; i < soal.pecahan.size(); ++i) {
        if (i > 0) {
            teks += i + 1 == soal.pecahan.size() ? " dan " : ", ";
        }
        teks += "Rp" + teks_nominal(soal.pecahan[i]) + ",-";
    }
    return teks;
}

} // namespace kr
