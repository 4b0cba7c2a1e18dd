#include "games/quiz/soal_susah.h"

#include "core/rupiah.h"
#include "platform/device/random_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace kr {
namespace {

// Parses an amount text ("12.000") back to its value.
std::int32_t nilai_nominal(std::string teks) {
    teks.erase(std::remove(teks.begin(), teks.end(), '.'), teks.end());
    return std::stoi(teks);
}

// The first question the generator makes for which `cocok` holds, within a million tries.
soal_pilihan cari(const std::function<soal_pilihan()>& buat,
                  const std::function<bool(const soal_pilihan&)>& cocok) {
    for (int i = 0; i < 1000000; ++i) {
        soal_pilihan s = buat();
        if (cocok(s)) {
            return s;
        }
    }
    ADD_FAILURE() << "no such question came up";
    return {};
}

// The key stands exactly once among the options; the wrong options are three different values at one or
// two steps from the answer.
void periksa_pilihan(const soal_pilihan& s, std::int32_t jawaban, std::int32_t langkah,
                     std::string (*tulis)(std::int32_t)) {
    EXPECT_EQ(std::count(s.pilihan.begin(), s.pilihan.end(), s.kunci), 1) << s.pertanyaan;
    std::set<std::string> boleh;
    for (const std::int32_t d : {-2, -1, 1, 2}) {
        boleh.insert(tulis(jawaban + d * langkah));
    }
    std::set<std::string> salah;
    for (const std::string& p : s.pilihan) {
        if (p != s.kunci) {
            EXPECT_TRUE(boleh.contains(p)) << p << " for " << s.kunci;
            salah.insert(p);
        }
    }
    EXPECT_EQ(salah.size(), 3u);
}

TEST(langkah_pilihan, follows_the_size_of_the_total) {
    const std::map<std::int32_t, std::int32_t> tabel{
        {0, 500},           {1000, 500},         {10000, 500},         {10001, 1000},
        {100000, 1000},     {100001, 10000},     {1000000, 10000},     {1000001, 100000},
        {10000000, 100000}, {10000001, 1000000}, {2000000000, 1000000}};
    for (const auto& [total, langkah] : tabel) {
        EXPECT_EQ(langkah_pilihan(total), langkah) << total;
    }
}

TEST(soal_belanja, one_good_reads_as_the_worked_example) {
    random_source acak(11);
    // Equal bounds leave one price and one quantity: 3 at Rp2.000,-.
    const soal_pilihan s = cari(
        [&] {
            return soal_belanja(acak, "Budi", {2000, 2000, 3, 3}, false);
        },
        [](const soal_pilihan& x) { return x.pertanyaan.find(" Topi.") != std::string::npos; });
    EXPECT_EQ(
        s.pertanyaan,
        "Budi membeli 3 Topi. Harga 1 Topi adalah Rp2.000,- maka berapa yang harus dibayar oleh Budi ?");
    EXPECT_EQ(s.kunci, "Rp6.000,-");
    periksa_pilihan(s, 6000, 500, teks_rupiah);
}

TEST(soal_belanja, two_goods_read_as_the_worked_example) {
    random_source acak(12);
    const std::string contoh = "Siti membeli 2 Sabun dan 1 Gelas. Harga 1 Sabun adalah Rp1.000,- dan harga 1 "
                               "Gelas adalah Rp3.000,- maka berapa yang harus dibayar oleh Siti ?";
    const soal_pilihan s = cari(
        [&] {
            return soal_belanja(acak, "Siti", {1000, 4000, 1, 3}, true);
        },
        [&](const soal_pilihan& x) { return x.pertanyaan == contoh; });
    EXPECT_EQ(s.kunci, "Rp5.000,-");
    periksa_pilihan(s, 5000, 500, teks_rupiah);
}

TEST(soal_belanja, sentences_prices_and_keys_agree_over_many_draws) {
    const std::regex satu(
        R"((\w+) membeli (\d+) (.+)\. Harga 1 (.+) adalah Rp([\d.]+),- maka berapa yang harus )"
        R"(dibayar oleh (\w+) \?)");
    const std::regex dua(
        R"((\w+) membeli (\d+) (.+) dan (\d+) (.+)\. Harga 1 (.+) adalah Rp([\d.]+),- dan harga 1 )"
        R"((.+) adalah Rp([\d.]+),- maka berapa yang harus dibayar oleh (\w+) \?)");
    const std::set<std::string> barang(daftar_barang.begin(), daftar_barang.end());
    random_source acak(5);
    int barang_sama = 0;
    for (int i = 0; i < 3000; ++i) {
        // Level 3 money (3000 to 7000) and quantities 2 to 5, as question 8 passes them.
        const bool dua_barang = i % 2 == 1;
        const soal_pilihan s = soal_belanja(acak, "Dita", {3000, 7000, 2, 5}, dua_barang);
        std::smatch m;
        std::int32_t total = 0;
        if (dua_barang) {
            ASSERT_TRUE(std::regex_match(s.pertanyaan, m, dua)) << s.pertanyaan;
            EXPECT_EQ(m[3], m[6]);
            EXPECT_EQ(m[5], m[8]);
            EXPECT_TRUE(barang.contains(m[3]) && barang.contains(m[5])) << s.pertanyaan;
            barang_sama += m[3] == m[5] ? 1 : 0;
            const std::int32_t h1 = nilai_nominal(m[7]);
            const std::int32_t h2 = nilai_nominal(m[9]);
            for (const std::int32_t h : {h1, h2}) {
                EXPECT_TRUE(h % 1000 == 0 && h >= 3000 && h <= 7000) << s.pertanyaan;
            }
            total = std::stoi(m[2]) * h1 + std::stoi(m[4]) * h2;
            EXPECT_EQ(m[1], "Dita");
            EXPECT_EQ(m[10], "Dita");
        } else {
            ASSERT_TRUE(std::regex_match(s.pertanyaan, m, satu)) << s.pertanyaan;
            EXPECT_EQ(m[3], m[4]);
            EXPECT_TRUE(barang.contains(m[3])) << s.pertanyaan;
            total = std::stoi(m[2]) * nilai_nominal(m[5]);
        }
        EXPECT_EQ(s.kunci, teks_rupiah(total));
        periksa_pilihan(s, total, langkah_pilihan(total), teks_rupiah);
    }
    // The two goods of a problem are drawn apart, so now and then they are the same good.
    EXPECT_GT(barang_sama, 0);
}

TEST(soal_belanja, a_total_of_one_thousand_can_offer_nothing_at_all) {
    random_source acak(3);
    std::set<std::string> pilihan;
    for (int i = 0; i < 200; ++i) {
        const soal_pilihan s = soal_belanja(acak, "Ari", {1000, 1000, 1, 1}, false);
        ASSERT_EQ(s.kunci, "Rp1.000,-");
        pilihan.insert(s.pilihan.begin(), s.pilihan.end());
    }
    EXPECT_EQ(pilihan, (std::set<std::string>{"Rp0,-", "Rp500,-", "Rp1.000,-", "Rp1.500,-", "Rp2.000,-"}));
}

TEST(soal_tukar, reads_as_the_worked_example_with_bare_numbers) {
    random_source acak(9);
    const std::string contoh =
        "Jika Andi memiliki uang Rp15.000,- dan ingin menukar dengan pecahan uang Rp5.000,- "
        "maka berapa banyak uang Rp5.000,- yang akan diperoleh ?";
    const soal_pilihan s = cari([&] { return soal_tukar(acak, "Andi", 2); },
                                [&](const soal_pilihan& x) { return x.pertanyaan == contoh; });
    EXPECT_EQ(s.kunci, "3");
    periksa_pilihan(s, 3, 1, teks_nominal);
}

TEST(soal_tukar, counts_and_denominations_follow_the_money_level) {
    const std::regex bentuk(R"(Jika Sari memiliki uang Rp([\d.]+),- dan ingin menukar dengan pecahan uang )"
                            R"(Rp([\d.]+),- maka berapa banyak uang Rp([\d.]+),- yang akan diperoleh \?)");
    random_source acak(21);
    std::map<std::int32_t, int> pecahan;
    std::set<std::string> pilihan_lembar_dua;
    const int kali = 20000;
    for (int i = 0; i < kali; ++i) {
        const std::int32_t level = 1 + i % 6;
        const soal_pilihan s = soal_tukar(acak, "Sari", level);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(s.pertanyaan, m, bentuk)) << s.pertanyaan;
        const std::int32_t p = nilai_nominal(m[2]);
        ASSERT_EQ(m[2], m[3]);
        const std::int32_t lembar = std::stoi(s.kunci);
        EXPECT_TRUE(lembar >= level + 1 && lembar <= level + 4) << s.kunci << " at level " << level;
        EXPECT_EQ(nilai_nominal(m[1]), p * lembar);
        periksa_pilihan(s, lembar, 1, teks_nominal);
        ++pecahan[p];
        if (lembar == 2) {
            pilihan_lembar_dua.insert(s.pilihan.begin(), s.pilihan.end());
        }
    }
    // The key is never below 2, but a wrong option can be 0.
    EXPECT_TRUE(pilihan_lembar_dua.contains("0"));
    ASSERT_EQ(pecahan.size(), 6u);
    // 50000 comes up with 0.4 of the chance of each other denomination.
    EXPECT_NEAR(pecahan[50000] / double(kali), 0.4 / 5.4, 0.01);
    EXPECT_NEAR(pecahan[1000] / double(kali), 1.0 / 5.4, 0.015);
}

TEST(tempatkan_pilihan, key_takes_a_drawn_slot_and_d_less_often) {
    random_source acak(4);
    std::array<int, 4> slot{};
    const int kali = 34000;
    for (int i = 0; i < kali; ++i) {
        const auto p = tempatkan_pilihan(acak, "K", {"x", "y", "z"});
        const auto di = static_cast<std::size_t>(std::find(p.begin(), p.end(), "K") - p.begin());
        ASSERT_LT(di, 4u);
        // The wrong options keep their order around the key.
        std::array<std::string, 3> sisa;
        std::copy_if(p.begin(), p.end(), sisa.begin(), [](const std::string& t) { return t != "K"; });
        ASSERT_EQ(sisa, (std::array<std::string, 3>{"x", "y", "z"}));
        ++slot[di];
    }
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(slot[i] / double(kali), 1.0 / 3.4, 0.012) << "slot " << i;
    }
    EXPECT_NEAR(slot[3] / double(kali), 0.4 / 3.4, 0.008);
}

} // namespace
} // namespace kr
