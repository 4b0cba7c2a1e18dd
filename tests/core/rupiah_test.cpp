#include "core/rupiah.h"

#include "platform/device/random_source.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace kr {
namespace {

TEST(teks_rupiah, amount_and_money_texts) {
    struct row {
        std::int32_t nilai;
        const char* nominal;
        const char* rupiah;
    };
    for (const row& r : {
             row{0, "0", "Rp0,-"},
             row{1, "1", "Rp1,-"},
             row{999, "999", "Rp999,-"},
             row{1000, "1.000", "Rp1.000,-"},
             row{12345, "12.345", "Rp12.345,-"},
             row{100000, "100.000", "Rp100.000,-"},
             row{123456, "123.456", "Rp123.456,-"},
             row{1000000, "1.000.000", "Rp1.000.000,-"},
             row{10000000, "10.000.000", "Rp10.000.000,-"},
             row{-1, "-1", "Rp-1,-"},
             row{-500, "-500", "Rp-500,-"},
             row{-999, "-999", "Rp-999,-"},
             row{-1000, "-1.000", "Rp-1.000,-"},
             row{-123456, "-123.456", "Rp-123.456,-"},
             row{std::numeric_limits<std::int32_t>::max(), "2.147.483.647", "Rp2.147.483.647,-"},
             row{std::numeric_limits<std::int32_t>::min(), "-2.147.483.648", "Rp-2.147.483.648,-"},
         }) {
        EXPECT_EQ(teks_nominal(r.nilai), r.nominal) << r.nilai;
        EXPECT_EQ(teks_rupiah(r.nilai), r.rupiah) << r.nilai;
    }
}

TEST(teks_rupiah, amounts_under_a_thousand_read_as_their_plain_digits) {
    for (std::int32_t nilai = -999; nilai <= 999; ++nilai) {
        ASSERT_EQ(teks_nominal(nilai), std::to_string(nilai));
    }
}

TEST(tabel_rupiah, tables_hold_their_entries_in_order) {
    EXPECT_THAT(pecahan_kuis, ::testing::ElementsAre(1000, 2000, 5000, 10000, 20000, 50000));
    EXPECT_THAT(pecahan_uang,
                ::testing::ElementsAre(100, 200, 500, 1000, 2000, 5000, 10000, 20000, 50000, 100000));
    EXPECT_THAT(daftar_nama, ::testing::ElementsAre("Andi", "Anto", "Budi", "Chika", "Santi", "Salsa",
                                                    "Rahma", "Dita", "Irfan", "Deny", "Bagus", "Ari", "Dayat",
                                                    "Siska", "Yuni", "Siti", "Sinta", "Sari", "Susilo"));
    EXPECT_THAT(daftar_barang,
                ::testing::ElementsAre("Celana", "Baju", "Topi", "Tas", "Sabun", "Sikat Gigi", "Shampoo",
                                       "Kaos Kaki", "Kemeja", "Sepatu", "Sapu", "Bantal", "Selimut", "Lampu",
                                       "Kipas Angin", "Kaca Mata", "Buku Tulis", "Kalkulator", "Piring",
                                       "Gunting", "Jam Dinding", "Gelas", "Bola", "Sandal"));
}

// Draws `draws` values and checks each value's count against its probability, within five standard
// deviations or three draws, whichever is more (seeded, so the outcome never changes from run to run).
void expect_shares(const std::function<std::int32_t()>& draw,
                   const std::map<std::int32_t, double>& probability, int draws) {
    std::map<std::int32_t, int> seen;
    for (int i = 0; i < draws; ++i) {
        ++seen[draw()];
    }
    for (const auto& [value, count] : seen) {
        ASSERT_TRUE(probability.contains(value)) << "drew " << value;
    }
    for (const auto& [value, p] : probability) {
        const double expected = p * draws;
        const double spread = std::sqrt(draws * p * (1.0 - p));
        EXPECT_NEAR(seen[value], expected, std::max(5.0 * spread, 3.0)) << "value " << value;
    }
}

TEST(acak, draw_conventions_give_their_documented_odds) {
    random_source acak(20260101);
    constexpr int draws = 200000;
    std::map<std::int32_t, double> indeks19;
    for (int i = 0; i < 18; ++i) {
        indeks19[i] = 1.0 / 18.4;
    }
    indeks19[18] = 0.4 / 18.4;
    expect_shares([&] { return acak_indeks(acak, 19); }, indeks19, draws);
    expect_shares([&] { return acak_indeks(acak, 6); },
                  {{0, 1 / 5.4}, {1, 1 / 5.4}, {2, 1 / 5.4}, {3, 1 / 5.4}, {4, 1 / 5.4}, {5, 0.4 / 5.4}},
                  draws);
    expect_shares([&] { return acak_indeks(acak, 1); }, {{0, 1.0}}, 1000);
    // A choice between two cases: 1 only for draws from 1 to 1.4.
    expect_shares([&] { return static_cast<std::int32_t>(acak_real(acak, 0.0f, 1.4f)); },
                  {{0, 5.0 / 7.0}, {1, 2.0 / 7.0}}, draws);
    // An offset: truncation toward zero makes 0 twice as likely as each of -2, -1, 1 and 2; -3 and 3
    // come only from the exact ends of the range.
    const double end = 1.0 / (1 << 24);
    expect_shares(
        [&] { return static_cast<std::int32_t>(acak_real(acak, -3.0f, 3.0f)); },
        {{-3, end}, {-2, 1 / 6.0}, {-1, 1 / 6.0}, {0, 2 / 6.0}, {1, 1 / 6.0}, {2, 1 / 6.0}, {3, end}}, draws);
    expect_shares([&] { return acak_bulat(acak, 0, 4); }, {{0, 0.25}, {1, 0.25}, {2, 0.25}, {3, 0.25}},
                  draws);
}

TEST(acak, acak_bulat_never_reaches_its_upper_bound) {
    random_source acak(7);
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    EXPECT_EQ(acak_bulat(acak, 5, 6), 5);
    EXPECT_EQ(acak_bulat(acak, 5, 5), 5);
    for (int i = 0; i < 10000; ++i) {
        const std::int32_t small = acak_bulat(acak, -3, -1);
        ASSERT_TRUE(small == -3 || small == -2) << small;
        ASSERT_LT(acak_bulat(acak, highest - 1, highest), highest);
        const std::int32_t wide = acak_bulat(acak, lowest, highest);
        ASSERT_LT(wide, highest);
    }
}

TEST(acak, acak_real_stays_in_its_closed_range_and_reaches_both_ends) {
    random_source acak(11);
    for (int i = 0; i < 100000; ++i) {
        const float v = acak_real(acak, -3.0f, 3.0f);
        ASSERT_GE(v, -3.0f);
        ASSERT_LE(v, 3.0f);
    }
    EXPECT_EQ(acak_real(acak, 2.5f, 2.5f), 2.5f);
    // Over a range a few floats wide, each end is drawn often enough to be seen.
    const float a = 1.0f;
    const float b = std::nextafter(std::nextafter(a, 2.0f), 2.0f);
    bool saw_a = false;
    bool saw_b = false;
    for (int i = 0; i < 1000; ++i) {
        const float v = acak_real(acak, a, b);
        ASSERT_TRUE(v >= a && v <= b) << v;
        saw_a |= v == a;
        saw_b |= v == b;
    }
    EXPECT_TRUE(saw_a);
    EXPECT_TRUE(saw_b);
}

TEST(acak, same_seed_gives_the_same_draws) {
    random_source first(42);
    random_source second(42);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(acak_indeks(first, 24), acak_indeks(second, 24));
    }
}

} // namespace
} // namespace kr
