#include "kemajuan/ringkasan_kemajuan.h"

#include "platform/progress/answer_log.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

constexpr std::size_t rp2000 = 4;
constexpr std::size_t rp5000 = 5;
constexpr std::size_t rp20000 = 7;

answer_entry jawaban(std::vector<std::int64_t> pecahan, bool benar, std::vector<std::int64_t> salah = {},
                     std::string permainan = "kuis", std::int32_t level = 1) {
    answer_entry e;
    e.game = std::move(permainan);
    e.subjects = std::move(pecahan);
    e.given = std::move(salah);
    e.right = benar;
    e.level = level;
    return e;
}

std::vector<day_total> per_hari(const std::vector<answer_entry>& semua, std::int64_t hari) {
    std::vector<day_total> total;
    for (const answer_entry& e : semua) {
        total.push_back(day_total{e.game, hari, e.right ? 1 : 0, e.right ? 0 : 1});
    }
    return total;
}

// The rule over the last ten answers that involve a denomination: 9 of 10 right is mastered, 8 of 10 is
// learning, one wrong answer long ago no longer counts, none is not yet seen.
TEST(ringkasan_kemajuan, a_denomination_is_mastered_at_nine_of_its_last_ten_answers) {
    struct kasus {
        const char* nama;
        std::vector<bool> urutan;
        status_pecahan harapan;
    };
    const std::vector<kasus> semua_kasus{
        {"none", {}, status_pecahan::belum_dicoba},
        {"one right", {true}, status_pecahan::dikuasai},
        {"one wrong", {false}, status_pecahan::sedang_belajar},
        {"9 of 10", {false, true, true, true, true, true, true, true, true, true}, status_pecahan::dikuasai},
        {"8 of 10",
         {false, false, true, true, true, true, true, true, true, true},
         status_pecahan::sedang_belajar},
        {"old mistakes",
         {false, false, false, true, true, true, true, true, true, true, true, true, true},
         status_pecahan::dikuasai},
        {"recent mistake",
         {true, true, true, true, true, true, true, true, true, false, false},
         status_pecahan::sedang_belajar},
    };
    for (const kasus& k : semua_kasus) {
        std::vector<answer_entry> semua;
        for (const bool benar : k.urutan) {
            semua.push_back(jawaban({5000}, benar));
        }
        const ringkasan_kemajuan r = susun_ringkasan("Siti", semua, per_hari(semua, 100), 100);
        EXPECT_EQ(r.status[rp5000], k.harapan) << k.nama;
    }
}

// Giving Rp20.000 for Rp2.000 counts against both, names the pair first, and leaves the rest alone.
TEST(ringkasan_kemajuan, a_mix_up_makes_both_denominations_learning_and_the_first_advice_names_them) {
    std::vector<answer_entry> semua;
    for (int i = 0; i < 6; ++i) {
        semua.push_back(jawaban({2000}, false, {20000}, "tukar_uang", 1 + i));
        semua.push_back(jawaban({5000}, true, {}, "kuis", 2));
    }
    semua.push_back(jawaban({20000}, true, {}, "kuis", 2));
    const ringkasan_kemajuan r = susun_ringkasan("Siti", semua, per_hari(semua, 100), 100);
    EXPECT_EQ(r.status[rp2000], status_pecahan::sedang_belajar);
    EXPECT_EQ(r.status[rp20000], status_pecahan::sedang_belajar);
    EXPECT_EQ(r.status[rp5000], status_pecahan::dikuasai);
    EXPECT_EQ(r.status[0], status_pecahan::belum_dicoba);
    EXPECT_EQ(r.saran[0], "Sering tertukar: Rp2.000 dan Rp20.000");
    EXPECT_EQ(r.saran[1], "Latih lagi Rp2.000 dan Rp20.000 dengan uang sungguhan.");
    EXPECT_EQ(r.permainan_favorit, "kuis");
    EXPECT_EQ(r.jawaban_favorit, 7);
}

TEST(ringkasan_kemajuan, a_child_without_answers_is_told_so) {
    const ringkasan_kemajuan r = susun_ringkasan("Budi", {}, {}, 100);
    EXPECT_EQ(r.jumlah_jawaban, 0);
    EXPECT_EQ(r.saran[0], "Belum ada jawaban dari Budi.");
    for (const status_pecahan s : r.status) {
        EXPECT_EQ(s, status_pecahan::belum_dicoba);
    }
}

// The chart ends today; days recorded under a clock that was later set back stay on it, so the chart
// then ends on the latest day recorded. Days older than the chart count toward the total only.
TEST(ringkasan_kemajuan, the_chart_keeps_days_recorded_before_the_clock_was_set_back) {
    const std::vector<day_total> total{
        {"kuis", 50, 7, 1}, {"kuis", 95, 3, 0}, {"belanja", 95, 2, 2}, {"kuis", 104, 5, 0}};
    const ringkasan_kemajuan biasa = susun_ringkasan("Siti", {}, {total.begin(), total.begin() + 3}, 100);
    EXPECT_EQ(biasa.hari_terakhir, 100);
    EXPECT_EQ(biasa.benar_per_hari[hari_grafik - 6], 5);
    EXPECT_EQ(biasa.benar_per_hari.back(), 0);
    EXPECT_EQ(biasa.jumlah_jawaban, 15);
    const ringkasan_kemajuan mundur = susun_ringkasan("Siti", {}, total, 100);
    EXPECT_EQ(mundur.hari_terakhir, 104);
    EXPECT_EQ(mundur.benar_per_hari.back(), 5);
    EXPECT_EQ(mundur.benar_per_hari[hari_grafik - 10], 5);
}

} // namespace
} // namespace kr
