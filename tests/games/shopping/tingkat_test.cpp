#include "games/shopping/tingkat.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

TEST(tingkat_belanja, levels_follow_the_question_count) {
    // Question number, then the price level, the quantity level and the rows of its bill.
    struct baris {
        std::int32_t terjawab;
        std::int32_t uang;
        std::int32_t angka;
        std::int32_t soal;
    };
    const baris table[] = {
        {1, 1, 1, 1},  {2, 2, 1, 1},  {3, 2, 1, 1},  {4, 3, 2, 1},  {5, 3, 2, 1},  {6, 4, 2, 1},
        {7, 4, 2, 1},  {8, 5, 3, 1},  {9, 5, 3, 1},  {10, 1, 1, 2}, {11, 1, 1, 2}, {12, 2, 2, 2},
        {13, 2, 2, 2}, {14, 3, 2, 2}, {15, 3, 2, 2}, {16, 4, 3, 2}, {17, 4, 3, 2}, {18, 5, 3, 2},
        {19, 5, 3, 2}, {20, 6, 4, 2}, {21, 6, 4, 2}, {22, 7, 4, 2}, {23, 7, 4, 2}, {24, 8, 5, 2},
        {25, 1, 1, 3}, {26, 2, 1, 3}, {27, 2, 1, 3}, {28, 3, 2, 3}, {29, 3, 2, 3}, {30, 4, 2, 3},
        {32, 5, 3, 3}, {40, 9, 5, 3},
    };
    tingkat_belanja t;
    std::int32_t n = 0;
    for (const baris& b : table) {
        while (n < b.terjawab) {
            t = naik_tingkat(t, ++n);
        }
        EXPECT_EQ(t.level_uang, b.uang) << "question " << n;
        EXPECT_EQ(t.level_angka, b.angka) << "question " << n;
        EXPECT_EQ(t.level_soal, b.soal) << "question " << n;
    }
}

TEST(tingkat_belanja, ranges_span_4000_in_price_and_3_in_quantity_from_the_levels) {
    const batas_nota pertama = batas_tingkat({});
    EXPECT_EQ(pertama.uang_bawah, 1000.0f);
    EXPECT_EQ(pertama.uang_atas, 5000.0f);
    EXPECT_EQ(pertama.jumlah_bawah, 1.0f);
    EXPECT_EQ(pertama.jumlah_atas, 4.0f);
    const batas_nota b = batas_tingkat({.level_angka = 5, .level_uang = 8, .level_soal = 2});
    EXPECT_EQ(b.uang_bawah, 8000.0f);
    EXPECT_EQ(b.uang_atas, 12000.0f);
    EXPECT_EQ(b.jumlah_bawah, 5.0f);
    EXPECT_EQ(b.jumlah_atas, 8.0f);
}

} // namespace
} // namespace kr
