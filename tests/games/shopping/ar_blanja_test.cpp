#include "games/shopping/gambar_barang.h"
#include "platform/scene/input.h"

#include "tests/games/shopping/belanja_fixture.h"

#include <limits>

namespace kr::testing {
namespace {

TEST_F(belanja_test, the_first_bill_has_one_row_and_its_key_is_its_total) {
    EXPECT_EQ(blanja().terjawab, 1);
    EXPECT_EQ(teks("waktu/timer"), "00 : 59");
    EXPECT_EQ(teks("nota/total"), "???");
    EXPECT_EQ(teks("papan_uang/uang"), "Rp0,-");
    EXPECT_EQ(baris_tampil(), 1);
    const baris b = baca_baris(1);
    EXPECT_GE(b.harga, 1000);
    EXPECT_LE(b.harga, 5000);
    EXPECT_GE(b.jumlah, 1);
    EXPECT_LE(b.jumlah, 4);
    EXPECT_EQ(blanja().kunci_jawaban, teks_rupiah(b.harga * b.jumlah));
    // The row's picture shows its goods.
    EXPECT_EQ(obj(path_in("nota/baris/baris1/gambar")).get<image>()->sprite, nama_gambar_barang(b.barang));
    // One shopper for the question: the play picture and both feedback pictures are of the same child.
    const std::string tokoh = obj(path_in("tokoh")).get<image>()->sprite;
    const std::string benar = obj(path_in("feed_benar")).get<image>()->sprite;
    const std::string salah = obj(path_in("feed_salah")).get<image>()->sprite;
    EXPECT_TRUE(tokoh == "tokoh1_benar" || tokoh == "tokoh2_benar") << tokoh;
    EXPECT_EQ(benar, tokoh);
    EXPECT_EQ(salah.substr(0, 6), tokoh.substr(0, 6));
}

TEST_F(belanja_test, a_banknote_counts_at_once_and_shows_on_the_label_half_a_second_later) {
    kenali("1000");
    EXPECT_EQ(blanja().uang, 1000);
    EXPECT_EQ(blanja().uang_terdeteksi, "1000");
    EXPECT_EQ(teks("papan_uang/uang"), "Rp0,-");
    EXPECT_FALSE(tombol_bayar_aktif());
    EXPECT_EQ(tumpukan(), std::vector<std::string>{"seribu(Clone)"});
    EXPECT_TRUE(active("Layar/AR_Camera/uang"));
    EXPECT_EQ(obj("Layar/AR_Camera/uang").get<image>()->sprite, "uang_1000");
    EXPECT_EQ(text("Layar/AR_Camera/uang/nilai"), "1.000");
    EXPECT_EQ(text("Layar/AR_Camera/keterangan"), "Rp1.000,-");
    tunggu(0.45);
    EXPECT_EQ(teks("papan_uang/uang"), "Rp0,-");
    tunggu(0.05);
    EXPECT_EQ(teks("papan_uang/uang"), "Rp1.000,-");
    EXPECT_TRUE(tombol_bayar_aktif());

    // A value without a picture is added all the same, and the camera names it in words only.
    kenali("500");
    EXPECT_EQ(blanja().uang, 1500);
    EXPECT_EQ(tumpukan(), std::vector<std::string>{"seribu(Clone)"});
    EXPECT_FALSE(active("Layar/AR_Camera/uang"));
    EXPECT_EQ(text("Layar/AR_Camera/keterangan"), "Rp500,-");
    tunggu(0.5);
    EXPECT_EQ(teks("papan_uang/uang"), "Rp1.500,-");
}

TEST_F(belanja_test, the_tray_and_the_keys_present_their_banknotes_through_the_recogniser) {
    ketuk(path_in("baki/uang_20000"));
    EXPECT_EQ(blanja().uang, 20000);
    rt().queue_key(key::digit_3);
    frames(1);
    EXPECT_EQ(blanja().uang, 25000);
    rt().queue_key(key::digit_7);
    frames(1);
    EXPECT_EQ(blanja().uang, 125000);
    EXPECT_EQ(tumpukan(),
              (std::vector<std::string>{"duapuluhribu(Clone)", "limaribu(Clone)", "seratusribu(Clone)"}));
    // Each picture lies beside the one before, so the notes on the pile can be counted.
    const object& pile = obj(path_in("Canvas"));
    EXPECT_LT(pile.child(0)->world_position().x, pile.child(1)->world_position().x);
    EXPECT_LT(pile.child(1)->world_position().x, pile.child(2)->world_position().x);
}

TEST_F(belanja_test, money_taken_back_never_leaves_the_amount_below_zero) {
    kenali("1000");
    tunggu(0.5);
    blanja().tambah_uang_ui(-1);
    EXPECT_EQ(blanja().uang, 0);
    EXPECT_FALSE(tombol_bayar_aktif());
    frames(1);
    EXPECT_EQ(teks("papan_uang/uang"), "Rp0,-");
    EXPECT_TRUE(tombol_bayar_aktif());
    EXPECT_TRUE(tumpukan().empty());
    blanja().tambah_uang_ui(-1);
    frames(1);
    EXPECT_EQ(blanja().uang, 0);
    EXPECT_EQ(teks("papan_uang/uang"), "Rp0,-");

    // Two at once, and a multiple so large that it would not fit 32 bits: held at the largest amount.
    kenali("100000");
    blanja().tambah_uang_ui(2);
    EXPECT_EQ(blanja().uang, 300000);
    blanja().tambah_uang_ui(std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(blanja().uang, std::numeric_limits<std::int32_t>::max());
    tunggu(0.5);
    EXPECT_EQ(teks("papan_uang/uang"), teks_rupiah(std::numeric_limits<std::int32_t>::max()));
}

TEST_F(belanja_test, starting_over_clears_the_amount_and_the_pictures) {
    kenali("5000");
    kenali("2000");
    tunggu(0.5);
    EXPECT_EQ(tumpukan().size(), 2u);
    ketuk(path_in("ulangi"));
    EXPECT_EQ(blanja().uang, 0);
    EXPECT_EQ(teks("papan_uang/uang"), "Rp0,-");
    EXPECT_TRUE(tumpukan().empty());
}

TEST_F(belanja_test, paying_the_total_exactly_is_right_and_earns_15_points) {
    for (const std::string& note : uang_untuk(total_nota())) {
        kenali(note);
    }
    tunggu(0.5);
    EXPECT_EQ(teks("papan_uang/uang"), blanja().kunci_jawaban);
    const std::string timer = teks("waktu/timer");
    ketuk(path_in("bayar"));
    EXPECT_FALSE(tombol_bayar_aktif());
    EXPECT_TRUE(active(path_in("feed_benar")));
    EXPECT_TRUE(active(path_in("feed_skor")));
    EXPECT_FALSE(active(path_in("feed_salah")));
    tunggu(0.15);
    EXPECT_EQ(teks("nota/total"), "???");
    tunggu(0.05);
    EXPECT_EQ(teks("nota/total"), blanja().kunci_jawaban);
    EXPECT_EQ(blanja().skor, 0);
    tunggu(0.3);
    EXPECT_EQ(blanja().skor, 15);
    EXPECT_EQ(teks("nilai/skor"), "15");
    EXPECT_EQ(text("Layar/hasil_akhir/papan_hasil/skor_akhir"), "15");
    // The countdown stopped with the answer.
    tunggu(3);
    EXPECT_EQ(teks("waktu/timer"), timer);
    EXPECT_EQ(blanja().nyawa, 4);

    // The next question starts with an empty payment and pile.
    ketuk(path_in("feed_benar/papan/lanjut"));
    EXPECT_EQ(blanja().terjawab, 2);
    EXPECT_EQ(blanja().uang, 0);
    EXPECT_TRUE(tumpukan().empty());
    EXPECT_EQ(teks("nota/total"), "???");
    EXPECT_TRUE(tombol_bayar_aktif());
}

// "Lanjut" pressed before the judged bill's total shows: the next bill's total stays hidden.
TEST_F(belanja_test, a_quick_next_bill_keeps_its_total_hidden) {
    for (const std::string& note : uang_untuk(total_nota())) {
        kenali(note);
    }
    tunggu(0.5);
    ketuk(path_in("bayar"));
    ketuk(path_in("feed_benar/papan/lanjut"));
    ASSERT_EQ(blanja().terjawab, 2);
    tunggu(0.5);
    EXPECT_EQ(teks("nota/total"), "???");
}

TEST_F(belanja_test, paying_too_much_is_wrong_and_the_total_is_shown) {
    // The first bill comes to at most 4 x 5000.
    kenali("50000");
    tunggu(0.5);
    ketuk(path_in("bayar"));
    EXPECT_EQ(blanja().nyawa, 3);
    EXPECT_TRUE(active(path_in("feed_salah")));
    EXPECT_FALSE(active(path_in("feed_benar")));
    EXPECT_EQ(obj(path_in("nyawa/slot3")).child_count(), 0u);
    EXPECT_EQ(obj(path_in("nyawa/slot2")).child_count(), 1u);
    tunggu(0.15);
    EXPECT_EQ(teks("nota/total"), "???");
    tunggu(0.05);
    EXPECT_EQ(teks("nota/total"), blanja().kunci_jawaban);
    tunggu(1);
    EXPECT_EQ(blanja().skor, 0);

    // The bill is judged: a banknote shown after the answer leaves the answer button off.
    EXPECT_FALSE(tombol_bayar_aktif());
    kenali("1000");
    tunggu(0.5);
    EXPECT_FALSE(tombol_bayar_aktif());
}

// After a right answer, starting over and paying the same bill again scores nothing more and costs no life,
// whether the payment is right or wrong.
TEST_F(belanja_test, a_bill_is_judged_once) {
    const std::vector<std::string> uang = uang_untuk(total_nota());
    for (const std::string& note : uang) {
        kenali(note);
    }
    tunggu(0.5);
    ketuk(path_in("bayar"));
    tunggu(0.6);
    ASSERT_EQ(blanja().skor, 15);
    for (const bool bayar_pas : {true, false}) {
        ketuk(path_in("ulangi"));
        for (const std::string& note : bayar_pas ? uang : std::vector<std::string>{"100000"}) {
            kenali(note);
        }
        tunggu(0.6);
        EXPECT_FALSE(tombol_bayar_aktif());
        ketuk(path_in("bayar"));
        blanja().jawab(obj(path_in("papan_uang/uang")).get<label>());
        tunggu(0.6);
        EXPECT_EQ(blanja().skor, 15);
        EXPECT_EQ(blanja().nyawa, 4);
        EXPECT_FALSE(active(path_in("feed_salah")));
    }
    // The next bill is judged again.
    ketuk(path_in("feed_benar/papan/lanjut"));
    ketuk(path_in("bayar"));
    EXPECT_EQ(blanja().nyawa, 3);
}

TEST_F(belanja_test, an_expired_countdown_sets_the_next_bill_and_takes_a_life) {
    tunggu(58);
    EXPECT_EQ(teks("waktu/timer"), "00 : 01");
    EXPECT_EQ(blanja().terjawab, 1);
    tunggu(1);
    EXPECT_EQ(blanja().terjawab, 2);
    EXPECT_EQ(blanja().nyawa, 3);
    EXPECT_EQ(teks("waktu/timer"), "00 : 00");
    tunggu(1);
    EXPECT_EQ(teks("waktu/timer"), "00 : 58");
}

TEST_F(belanja_test, the_fifth_wrong_answer_ends_the_game_and_nothing_more_is_paid_or_asked) {
    for (int i = 0; i < 5; ++i) {
        ketuk(path_in("bayar"));
        if (i < 4) {
            ketuk(path_in("feed_salah/papan/lanjut"));
        }
    }
    EXPECT_EQ(blanja().terjawab, 5);
    EXPECT_TRUE(blanja().gameover_kondisi);
    tunggu(0.9);
    EXPECT_TRUE(active("Layar/AR_Camera"));
    tunggu(0.15);
    EXPECT_FALSE(active("Layar/AR_Camera"));
    EXPECT_FALSE(active(G));
    EXPECT_TRUE(active("Layar/hasil_akhir"));
    EXPECT_EQ(text("Layar/hasil_akhir/papan_hasil/skor_akhir"), "0");

    kenali("5000");
    EXPECT_EQ(blanja().uang, 0);
    EXPECT_TRUE(tumpukan().empty());
    const std::size_t routines = rt().routines().count();
    blanja().set_soal();
    EXPECT_EQ(blanja().terjawab, 5);
    EXPECT_EQ(rt().routines().count(), routines);
}

} // namespace
} // namespace kr::testing
