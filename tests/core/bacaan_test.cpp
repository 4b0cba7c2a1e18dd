#include "core/bacaan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace kr {
namespace {

TEST(kata_bilangan, follows_the_rules_of_indonesian_number_words) {
    const std::vector<std::pair<std::int64_t, std::string>> kasus{
        {0, "nol"},
        {1, "satu"},
        {9, "sembilan"},
        {10, "sepuluh"},
        {11, "sebelas"},
        {12, "dua belas"},
        {19, "sembilan belas"},
        {20, "dua puluh"},
        {21, "dua puluh satu"},
        {99, "sembilan puluh sembilan"},
        {100, "seratus"},
        {101, "seratus satu"},
        {111, "seratus sebelas"},
        {200, "dua ratus"},
        {999, "sembilan ratus sembilan puluh sembilan"},
        {1000, "seribu"},
        {1001, "seribu satu"},
        {1250, "seribu dua ratus lima puluh"},
        {2000, "dua ribu"},
        {11000, "sebelas ribu"},
        {16000, "enam belas ribu"},
        {100000, "seratus ribu"},
        {101000, "seratus satu ribu"},
        {110500, "seratus sepuluh ribu lima ratus"},
        {1000000, "satu juta"},
        {1001000, "satu juta seribu"},
        {1000000000, "satu miliar"},
        {std::numeric_limits<std::int32_t>::max(), "dua miliar seratus empat puluh tujuh juta empat ratus "
                                                   "delapan puluh tiga ribu enam ratus empat puluh "
                                                   "tujuh"},
        {std::numeric_limits<std::int32_t>::min(), "minus dua miliar seratus empat puluh tujuh juta empat "
                                                   "ratus delapan puluh tiga ribu enam ratus empat "
                                                   "puluh delapan"},
        {-500, "minus lima ratus"},
        {std::numeric_limits<std::int64_t>::min(), "minus sembilan dua dua tiga tiga tujuh dua nol tiga enam "
                                                   "delapan lima empat tujuh tujuh lima delapan "
                                                   "nol delapan"},
    };
    for (const auto& [nilai, kata] : kasus) {
        EXPECT_EQ(kata_bilangan(nilai), kata) << nilai;
    }
}

TEST(bacaan, says_every_form_the_games_show_as_a_teacher_would) {
    const std::vector<std::pair<std::string, std::string>> kasus{
        // Amounts, as every game writes them.
        {"Rp16.000,-", "enam belas ribu rupiah"},
        {"Rp1.000", "seribu rupiah"},
        {"Rp100.000,-", "seratus ribu rupiah"},
        {"Rp0,-", "nol rupiah"},
        {"Rp-500", "minus lima ratus rupiah"},
        {"-Rp500,-", "minus lima ratus rupiah"},
        {"Rp 2.147.483.647",
         "dua miliar seratus empat puluh tujuh juta empat ratus delapan puluh tiga ribu enam "
         "ratus empat puluh tujuh rupiah"},
        {"Lambang Rupiah adalah Rp, misalnya Rp5.000",
         "Lambang Rupiah adalah er pe, misalnya lima ribu rupiah"},
        {"11", "sebelas"},
        {"1.250", "seribu dua ratus lima puluh"},
        {"2,5", "dua koma lima"},
        {"007", "tujuh"},
        // A shopping bill's row, its total and the countdown.
        {"Sabun", "Sabun"},
        {"x 3", "tiga buah"},
        {"\xc3\x97"
         "2",
         "dua buah"},
        {"00 : 30", "tiga puluh detik"},
        {"01 : 05", "satu menit lima detik"},
        {"00 : 00", "nol detik"},
        {"3 / 11", "tiga dari sebelas"},
        // Minus and "dikurangi".
        {"Rp20.000,- - Rp5.000,-", "dua puluh ribu rupiah dikurangi lima ribu rupiah"},
        {"10 - 4 = 6", "sepuluh dikurangi empat sama dengan enam"},
        {"Sisa -Rp500", "Sisa minus lima ratus rupiah"},
        {"kupu-kupu", "kupu-kupu"},
        // The quiz's generated questions (one and two goods, an exchange) and its options.
        {"Budi membeli 3 Sikat Gigi. Harga 1 Sikat Gigi adalah Rp2.500,- maka berapa yang harus dibayar oleh "
         "Budi ?",
         "Budi membeli tiga Sikat Gigi. Harga satu Sikat Gigi adalah dua ribu lima ratus rupiah maka berapa "
         "yang "
         "harus dibayar oleh Budi?"},
        {"Siti membeli 2 Baju dan 1 Topi. Harga 1 Baju adalah Rp50.000,- dan harga 1 Topi adalah Rp15.000,- "
         "maka "
         "berapa yang harus dibayar oleh Siti ?",
         "Siti membeli dua Baju dan satu Topi. Harga satu Baju adalah lima puluh ribu rupiah dan harga satu "
         "Topi "
         "adalah lima belas ribu rupiah maka berapa yang harus dibayar oleh Siti?"},
        {"Jika Ari memiliki uang Rp20.000,- dan ingin menukar dengan pecahan uang Rp5.000,- maka berapa "
         "banyak "
         "uang Rp5.000,- yang akan diperoleh ?",
         "Jika Ari memiliki uang dua puluh ribu rupiah dan ingin menukar dengan pecahan uang lima ribu "
         "rupiah maka "
         "berapa banyak uang lima ribu rupiah yang akan diperoleh?"},
        {"A. Rp115.000,-", "A. seratus lima belas ribu rupiah"},
        // The exchange game's question: colour mark-up and a line break.
        {"Saya ingin menukar uang Rp16.000,- dengan uang pecahan\n<color=yellow>Rp10.000,-   Rp5.000,-   "
         "1.000,-</color>",
         "Saya ingin menukar uang enam belas ribu rupiah dengan uang pecahan sepuluh ribu rupiah lima ribu "
         "rupiah seribu rupiah"},
        {"<color=#ff0000>Salah!</color>", "Salah!"},
        // Placeholders and symbols with no words: never read raw.
        {"???", ""},
        {"Jawaban: ???", "Jawaban?"},
        {"Harga: Rp500", "Harga, lima ratus rupiah"},
        {"Hebat!!! \xe2\x98\x85 #1 @ * _", "Hebat! satu"},
        {"Caf\xc3\xa9 \xf0\x9f\x98\x80 ok", "Caf\xc3\xa9 ok"},
        {"\xff\xfe rusak", "rusak"},
    };
    for (const auto& [teks, kata] : kasus) {
        EXPECT_EQ(bacaan(teks), kata) << teks;
    }
}

TEST(bacaan, cuts_a_long_text_at_a_word_within_its_limit) {
    std::string panjang;
    for (int i = 0; i < 200; ++i) {
        panjang += "Rp16.000,- ";
    }
    std::string utuh;
    for (int i = 0; i < 200; ++i) {
        utuh += "enam belas ribu rupiah ";
    }
    const std::string hasil = bacaan(panjang);
    ASSERT_LE(hasil.size(), panjang_bacaan);
    EXPECT_GT(hasil.size(), panjang_bacaan - 30);
    EXPECT_EQ(utuh.substr(0, hasil.size() + 1), hasil + " ") << "a cut reading ends on a whole word";

    const std::string angka_raksasa(100000, '9');
    EXPECT_LE(bacaan(angka_raksasa).size(), panjang_bacaan);
    EXPECT_EQ(bacaan(angka_raksasa).substr(0, 17), "sembilan sembilan");
}

} // namespace
} // namespace kr
