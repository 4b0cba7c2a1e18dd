// A child plays 25 questions: reads each bill, pays it with banknotes that add up to its total, and moves
// on; once it pays too much, and once it hands back a banknote it did not mean to give.
#include "tests/games/shopping/belanja_fixture.h"

namespace kr::testing {
namespace {

TEST_F(belanja_test, a_child_pays_25_bills_and_the_levels_grow_as_the_table_says) {
    struct rentang {
        std::int32_t terjawab;
        int baris;
        std::int32_t harga_bawah;
        std::int32_t jumlah_bawah;
    };
    // Prices run from the lower bound to 4000 more, quantities to 3 more (both ends rare).
    const rentang diperiksa[] = {{1, 1, 1000, 1}, {10, 2, 1000, 1}, {24, 2, 8000, 5}, {25, 3, 1000, 1}};
    const rentang* periksa = std::begin(diperiksa);

    std::int32_t skor = 0;
    for (std::int32_t soal = 1; soal <= 25; ++soal) {
        ASSERT_EQ(blanja().terjawab, soal);
        ASSERT_EQ(teks("nota/total"), "???");
        if (periksa != std::end(diperiksa) && periksa->terjawab == soal) {
            EXPECT_EQ(baris_tampil(), periksa->baris) << "question " << soal;
            for (int n = 1; n <= periksa->baris; ++n) {
                const baris b = baca_baris(n);
                EXPECT_GE(b.harga, periksa->harga_bawah) << "question " << soal << " row " << n;
                EXPECT_LE(b.harga, periksa->harga_bawah + 4000) << "question " << soal << " row " << n;
                EXPECT_EQ(b.harga % 1000, 0);
                EXPECT_GE(b.jumlah, periksa->jumlah_bawah) << "question " << soal << " row " << n;
                EXPECT_LE(b.jumlah, periksa->jumlah_bawah + 3) << "question " << soal << " row " << n;
            }
            ++periksa;
        }
        const std::int32_t total = total_nota();
        ASSERT_EQ(blanja().kunci_jawaban, teks_rupiah(total));

        if (soal == 3) {
            // Too much: wrong, a life goes, and the total shows after 0.2 s.
            for (const std::string& note : uang_untuk(total + 1000)) {
                kenali(note);
            }
            tunggu(0.5);
            ketuk(path_in("bayar"));
            EXPECT_EQ(blanja().nyawa, 3);
            tunggu(0.15);
            EXPECT_EQ(teks("nota/total"), "???");
            tunggu(0.05);
            EXPECT_EQ(teks("nota/total"), teks_rupiah(total));
            tunggu(0.5);
            EXPECT_EQ(blanja().skor, skor);
            ketuk(path_in("feed_salah/papan/lanjut"));
            continue;
        }
        for (const std::string& note : uang_untuk(total)) {
            kenali(note);
        }
        if (soal == 5) {
            // One banknote too many, handed back at once.
            kenali("2000");
            blanja().tambah_uang_ui(-1);
            frames(1);
        }
        tunggu(0.5);
        ASSERT_EQ(teks("papan_uang/uang"), teks_rupiah(total)) << "question " << soal;
        ketuk(path_in("bayar"));
        tunggu(0.5);
        skor += 15;
        EXPECT_EQ(blanja().skor, skor) << "question " << soal;
        EXPECT_EQ(teks("nilai/skor"), std::to_string(skor));
        ketuk(path_in("feed_benar/papan/lanjut"));
    }
    EXPECT_EQ(blanja().skor, 24 * 15);
    EXPECT_EQ(blanja().nyawa, 3);
    EXPECT_EQ(blanja().level_soal, 3);
}

} // namespace
} // namespace kr::testing
