// The exchange game's question bands, its draws and its question text.
#include "games/exchange/soal_penukaran.h"

#include "core/rupiah.h"
#include "platform/device/random_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace kr {
namespace {

using ::testing::ElementsAreArray;

std::vector<std::int32_t> pita_sebagai_daftar(const pita_soal& p) {
    return {p.jenis_pecahan, p.angka_bawah, p.angka_atas, p.uang_bawah, p.uang_atas};
}

TEST(pita_soal, each_question_number_falls_in_its_band) {
    struct kasus {
        std::int32_t terjawab;
        std::vector<std::int32_t> pita;
    };
    const kasus tabel[] = {
        {1, {2, 1, 3, 4, 6}},   {2, {2, 1, 5, 2, 4}},   {3, {2, 1, 5, 2, 4}},    {4, {2, 2, 5, 3, 6}},
        {5, {2, 2, 5, 3, 6}},   {6, {2, 2, 5, 0, 3}},   {7, {2, 2, 5, 0, 3}},    {8, {3, 1, 5, 3, 5}},
        {9, {3, 1, 5, 3, 5}},   {10, {3, 1, 5, 0, 3}},  {11, {3, 1, 5, 0, 3}},   {12, {3, 2, 6, 3, 6}},
        {13, {3, 2, 6, 3, 6}},  {14, {3, 2, 6, 5, 8}},  {17, {3, 2, 6, 5, 8}},   {18, {3, 2, 5, 5, 10}},
        {19, {3, 2, 5, 5, 10}}, {20, {3, 5, 5, 3, 7}},  {24, {3, 5, 5, 3, 7}},   {25, {3, 3, 6, 3, 9}},
        {29, {3, 3, 6, 3, 9}},  {30, {3, 3, 10, 0, 9}}, {500, {3, 3, 10, 0, 9}},
    };
    for (const kasus& k : tabel) {
        EXPECT_THAT(pita_sebagai_daftar(pita_untuk(k.terjawab)), ElementsAreArray(k.pita))
            << "soal " << k.terjawab;
    }
}

// Many questions of every band: the denominations are all different and lie in the band's stretch of the
// table (never past its end), every denomination of the stretch comes up, the counts stay in their bounds
// and the amount is what they make.
TEST(buat_soal_penukaran, questions_stay_in_their_band_and_reach_all_of_it) {
    random_source acak(20240611);
    for (const std::int32_t terjawab : {1, 2, 4, 6, 8, 10, 12, 14, 18, 20, 25, 30}) {
        const pita_soal pita = pita_untuk(terjawab);
        const std::int32_t atas = std::min<std::int32_t>(pita.uang_atas, 9);
        std::set<std::int32_t> terlihat;
        for (int n = 0; n < 3000; ++n) {
            const soal_penukaran soal = buat_soal_penukaran(acak, pita);
            ASSERT_EQ(soal.pecahan.size(), static_cast<std::size_t>(pita.jenis_pecahan));
            ASSERT_EQ(soal.jumlah.size(), soal.pecahan.size());
            std::int32_t total = 0;
            for (std::size_t i = 0; i < soal.pecahan.size(); ++i) {
                const auto* di = std::find(pecahan_uang.begin(), pecahan_uang.end(), soal.pecahan[i]);
                ASSERT_NE(di, pecahan_uang.end()) << soal.pecahan[i];
                const auto indeks = static_cast<std::int32_t>(di - pecahan_uang.begin());
                ASSERT_GE(indeks, pita.uang_bawah) << "soal " << terjawab;
                ASSERT_LE(indeks, atas) << "soal " << terjawab;
                ASSERT_GE(soal.jumlah[i], pita.angka_bawah);
                ASSERT_LE(soal.jumlah[i], pita.angka_atas);
                total += soal.pecahan[i] * soal.jumlah[i];
                terlihat.insert(soal.pecahan[i]);
            }
            ASSERT_EQ(std::set<std::int32_t>(soal.pecahan.begin(), soal.pecahan.end()).size(),
                      soal.pecahan.size());
            ASSERT_EQ(soal.total, total);
        }
        EXPECT_EQ(terlihat.size(), static_cast<std::size_t>(atas - pita.uang_bawah + 1))
            << "soal " << terjawab;
    }
}

// The upper end of a band's range comes up 0.4 as often as each other value; in the band of questions 18
// and 19 the draws past the table are drawn again, so 5000 to 100000 come up equally often.
TEST(buat_soal_penukaran, the_upper_end_is_drawn_less_often_except_where_the_band_runs_past_the_table) {
    random_source acak(7);
    constexpr int banyak = 30000;
    std::map<std::int32_t, int> pecahan_pertama;
    std::map<std::int32_t, int> jumlah_pertama;
    for (int n = 0; n < banyak; ++n) {
        const soal_penukaran soal = buat_soal_penukaran(acak, pita_untuk(1));
        ++pecahan_pertama[soal.pecahan[0]];
        ++jumlah_pertama[soal.jumlah[0]];
    }
    EXPECT_NEAR(pecahan_pertama[2000] / double(banyak), 1.0 / 2.4, 0.015);
    EXPECT_NEAR(pecahan_pertama[5000] / double(banyak), 1.0 / 2.4, 0.015);
    EXPECT_NEAR(pecahan_pertama[10000] / double(banyak), 0.4 / 2.4, 0.015);
    EXPECT_NEAR(jumlah_pertama[1] / double(banyak), 1.0 / 2.4, 0.015);
    EXPECT_NEAR(jumlah_pertama[3] / double(banyak), 0.4 / 2.4, 0.015);

    std::map<std::int32_t, int> pita_18;
    for (int n = 0; n < banyak; ++n) {
        ++pita_18[buat_soal_penukaran(acak, pita_untuk(18)).pecahan[0]];
    }
    for (const std::int32_t d : {5000, 10000, 20000, 50000, 100000}) {
        EXPECT_NEAR(pita_18[d] / double(banyak), 0.2, 0.015) << d;
    }
}

TEST(teks_soal_penukaran, writes_two_and_three_denominations_as_the_game_shows_them) {
    EXPECT_EQ(
        teks_soal_penukaran({{5000, 2000}, {2, 3}, 16000}),
        "Saya ingin menukar uang Rp16.000,- dengan uang pecahan\n<color=yellow>Rp5.000,- dan Rp2.000,-");
    EXPECT_EQ(
        teks_soal_penukaran({{1000, 500, 200}, {1, 2, 3}, 2600}),
        "Saya ingin menukar uang Rp2.600,- dengan uang pecahan\n<color=yellow>Rp1.000,-   Rp500,-   200,-");
}

TEST(teks_pengingat_soal, names_the_amount_and_every_denomination_asked) {
    EXPECT_EQ(teks_pengingat_soal({{5000, 2000}, {2, 3}, 16000}),
              "Rp16.000,- dengan Rp5.000,- dan Rp2.000,-");
    EXPECT_EQ(teks_pengingat_soal({{1000, 500, 200}, {1, 2, 3}, 2600}),
              "Rp2.600,- dengan Rp1.000,-, Rp500,- dan Rp200,-");
}

} // namespace
} // namespace kr
