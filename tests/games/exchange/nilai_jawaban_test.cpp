// Judging what the holders show against the key, and the message a wrong answer gets.
#include "games/exchange/nilai_jawaban.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

TEST(nilai_penukaran, judges_total_denominations_and_used_holders_in_that_order) {
    struct kasus {
        const char* apa;
        std::int32_t jenis;
        isi_meja isi;
        hasil_jawaban hasil;
        const char* pesan;
    };
    const kasus tabel[] = {
        {"everything right", 2, {"Rp16.000,-", true, 2}, hasil_jawaban::benar, ""},
        {"three denominations right", 3, {"Rp16.000,-", true, 3}, hasil_jawaban::benar, ""},
        {"nothing in the holders",
         2,
         {"Rp0,-", false, 0},
         hasil_jawaban::semua_salah,
         "Pecahan uang dan jumlah uang kurang tepat"},
        {"right total from one asked denomination",
         2,
         {"Rp16.000,-", false, 1},
         hasil_jawaban::pecahan_salah,
         "Pecahan uang kurang tepat"},
        {"right total with an extra denomination",
         2,
         {"Rp16.000,-", true, 3},
         hasil_jawaban::pecahan_salah,
         "Pecahan uang kurang tepat"},
        {"right total from other denominations, as many holders",
         2,
         {"Rp16.000,-", false, 2},
         hasil_jawaban::pecahan_salah,
         "Pecahan uang kurang tepat"},
        {"as many holders as asked, wrong total",
         2,
         {"Rp300,-", false, 2},
         hasil_jawaban::jumlah_salah,
         "Jumlah uang kurang tepat"},
        {"the asked holders, wrong total",
         3,
         {"Rp9.000,-", true, 3},
         hasil_jawaban::jumlah_salah,
         "Jumlah uang kurang tepat"},
        {"too many holders, wrong total",
         2,
         {"Rp9.000,-", true, 3},
         hasil_jawaban::semua_salah,
         "Pecahan uang dan jumlah uang kurang tepat"},
    };
    for (const kasus& k : tabel) {
        const hasil_jawaban hasil = nilai_penukaran("Rp16.000,-", k.jenis, k.isi);
        EXPECT_EQ(hasil, k.hasil) << k.apa;
        EXPECT_EQ(pesan_jawaban(hasil), k.pesan) << k.apa;
    }
}

} // namespace
} // namespace kr
