// The three timed games in their real scenes: what the feedback panels leave behind when the child moves
// on, which countdown runs once a new question is set, and how to play shown in front of a game.
#include "core/alur_permainan.h"
#include "core/rupiah.h"
#include "games/exchange/tukar_uang.h"
#include "games/quiz/kuis.h"
#include "games/shopping/ar_blanja.h"
#include "platform/recognizer/banknote_recognizer.h"

#include "tests/games/exchange/susun.h"
#include "tests/games/main_nyata.h"

#include <functional>
#include <vector>

namespace kr::testing {
namespace {

class permainan;

// One game scene: where its parts are, and how a child answers it and plays on by taps and drags.
struct adegan {
    std::string nama;
    std::string game;
    std::vector<std::string> umpan_balik;
    std::string lanjut_benar;
    std::string lanjut_salah;
    std::string waktu;
    double detik_pertama = 0;
    // Points for a right answer to the first question.
    std::int32_t skor_benar = 15;
    std::function<void(permainan&)> jawab_benar = nullptr;
    std::function<void(permainan&)> jawab_salah = nullptr;
    // A control of play, and whether a tap or drag on it took effect.
    std::string kontrol;
    std::function<bool(permainan&)> main_di_kontrol = nullptr;
};

void PrintTo(const adegan& a, std::ostream* os) {
    *os << a.nama;
}

class permainan : public main_nyata {
  public:
    using main_nyata::active;
    using main_nyata::buka;
    using main_nyata::frames;
    using main_nyata::ketuk;
    using main_nyata::mulai;
    using main_nyata::obj;
    using main_nyata::rt;
    using main_nyata::seret;
    using main_nyata::tengah;
    using main_nyata::terjangkau;
    using main_nyata::text;
    using main_nyata::tunggu;

    alur_permainan& alur(const adegan& a) { return *obj(a.game).get<alur_permainan>(); }
    template <class G> G& g(const adegan& a) { return *obj(a.game).get<G>(); }

    static std::int32_t angka(const std::string& teks) {
        std::string digit;
        for (char c : teks) {
            if (c >= '0' && c <= '9') {
                digit.push_back(c);
            }
        }
        return std::stoi(digit);
    }

    void TestBody() override {}
};

void tukar_taruh(permainan& p, std::int32_t v) {
    const std::string s = std::to_string(v);
    p.seret("Canvas/tukar/tumpukan/tumpukan_" + s, "Canvas/meja/tempat_" + s + "/pos" + s);
    p.frames(30);
}

void kuis_pilih(permainan& p, const adegan& a, bool benar) {
    const std::string kunci = p.g<kuis>(a).kunci_jawaban;
    for (const char* h : {"A", "B", "C", "D"}) {
        const std::string tombol = a.game + "/" + h;
        if ((p.text(tombol + "/label") == kunci) == benar) {
            p.ketuk(tombol);
            return;
        }
    }
    ADD_FAILURE() << "no option fits the key " << kunci;
}

const std::vector<adegan>& semua_adegan() {
    static const std::vector<adegan> daftar = [] {
        adegan kuis_{
            .nama = "kuis",
            .game = "Canvas/kuis",
            .umpan_balik = {"Canvas/kuis/feed_benar", "Canvas/kuis/feed_salah", "Canvas/kuis/feed_skor"},
            .lanjut_benar = "Canvas/kuis/feed_benar/lanjut",
            .lanjut_salah = "Canvas/kuis/feed_salah/lanjut",
            .waktu = "Canvas/kuis/waktu/timer",
            .detik_pertama = 30,
            .skor_benar = 5,
            .kontrol = "Canvas/kuis/B"};
        kuis_.jawab_benar = [a = kuis_](permainan& p) { kuis_pilih(p, a, true); };
        kuis_.jawab_salah = [a = kuis_](permainan& p) { kuis_pilih(p, a, false); };
        kuis_.main_di_kontrol = [a = kuis_](permainan& p) {
            p.ketuk(a.kontrol);
            return p.active(a.umpan_balik[0]) || p.active(a.umpan_balik[1]);
        };

        adegan belanja{
            .nama = "ar_blanja",
            .game = "Layar/blanja",
            .umpan_balik = {"Layar/blanja/feed_benar", "Layar/blanja/feed_salah", "Layar/blanja/feed_skor"},
            .lanjut_benar = "Layar/blanja/feed_benar/papan/lanjut",
            .lanjut_salah = "Layar/blanja/feed_salah/papan/lanjut",
            .waktu = "Layar/blanja/waktu/timer",
            .detik_pertama = 59,
            .kontrol = "Layar/blanja/baki/uang_1000"};
        belanja.jawab_benar = [a = belanja](permainan& p) {
            // The tray's banknotes, largest first, that make the total.
            std::int32_t sisa = permainan::angka(p.g<ar_blanja>(a).kunci_jawaban);
            for (std::int32_t v : {100000, 50000, 20000, 10000, 5000, 2000, 1000}) {
                for (; sisa >= v; sisa -= v) {
                    p.ketuk(a.game + "/baki/uang_" + std::to_string(v));
                }
            }
            p.tunggu(0.6);
            p.ketuk(a.game + "/bayar");
        };
        belanja.jawab_salah = [a = belanja](permainan& p) { p.ketuk(a.game + "/bayar"); };
        belanja.main_di_kontrol = [a = belanja](permainan& p) {
            p.ketuk(a.kontrol);
            return p.g<ar_blanja>(a).uang == 1000;
        };

        adegan tukar{.nama = "tukar_uang",
                     .game = "Canvas/tukar",
                     .umpan_balik = {"Canvas/tukar/feed_benar", "Canvas/tukar/feed_salah",
                                     "Canvas/tukar/nilai/feed_skor"},
                     .lanjut_benar = "Canvas/tukar/feed_benar/papan/lanjut",
                     .lanjut_salah = "Canvas/tukar/feed_salah/papan/lanjut",
                     .waktu = "Canvas/tukar/waktu/timer",
                     .detik_pertama = 40,
                     .kontrol = "Canvas/tukar/tumpukan/tumpukan_1000"};
        tukar.jawab_benar = [a = tukar](permainan& p) {
            const tukar_uang& t = p.g<tukar_uang>(a);
            std::vector<std::int32_t> d;
            for (const std::string& k : t.kunci_pecahan) {
                d.push_back(std::stoi(k));
            }
            const std::vector<std::int32_t> n = susun(d, permainan::angka(t.kunci_jawaban));
            ASSERT_EQ(n.size(), d.size());
            for (std::size_t i = 0; i < d.size(); ++i) {
                for (std::int32_t k = 0; k < n[i]; ++k) {
                    tukar_taruh(p, d[i]);
                }
            }
            p.ketuk(a.game + "/papan_jawab/jawab");
        };
        tukar.jawab_salah = [a = tukar](permainan& p) { p.ketuk(a.game + "/papan_jawab/jawab"); };
        tukar.main_di_kontrol = [a = tukar](permainan& p) {
            const std::int32_t v = std::stoi(p.g<tukar_uang>(a).kunci_pecahan.at(0));
            tukar_taruh(p, v);
            return p.obj("Canvas/bank_uang/" + std::to_string(v)).child_count() == 1;
        };
        return std::vector<adegan>{kuis_, belanja, tukar};
    }();
    return daftar;
}

class umpan_balik : public ::testing::TestWithParam<std::tuple<adegan, bool>> {};

// Each feedback panel's next-question control hides every panel, and the play area takes taps again.
TEST_P(umpan_balik, the_next_question_control_clears_the_panel_and_play_goes_on_by_taps) {
    const auto& [a, benar] = GetParam();
    permainan p;
    p.mulai(a.nama, 5);
    ASSERT_TRUE(p.terjangkau(a.kontrol)) << "the first question takes taps";
    (benar ? a.jawab_benar : a.jawab_salah)(p);
    p.tunggu(0.6);
    const std::string panel = benar ? a.umpan_balik[0] : a.umpan_balik[1];
    const std::string lanjut = benar ? a.lanjut_benar : a.lanjut_salah;
    ASSERT_TRUE(p.active(panel));
    EXPECT_EQ(p.alur(a).nyawa, benar ? 4 : 3);
    EXPECT_EQ(p.alur(a).skor, benar ? a.skor_benar : 0);
    const vec2 tempat_lanjut = p.tengah(lanjut);

    p.ketuk(lanjut);
    EXPECT_EQ(p.alur(a).terjawab, 2);
    for (const std::string& umpan : a.umpan_balik) {
        EXPECT_FALSE(p.active(umpan)) << umpan << " is still shown";
    }
    EXPECT_TRUE(p.terjangkau(a.kontrol)) << "something still lies over " << a.kontrol;

    // Where "Lanjut" was, a tap in the middle of a question skips nothing.
    p.ketuk(tempat_lanjut);
    EXPECT_EQ(p.alur(a).terjawab, 2);
    EXPECT_EQ(p.alur(a).nyawa, benar ? 4 : 3);

    EXPECT_TRUE(a.main_di_kontrol(p)) << a.kontrol << " took no tap";
}

class hitung_mundur : public ::testing::TestWithParam<adegan> {};

// However a question comes, the countdown of the one before stops with it.
TEST_P(hitung_mundur, a_new_question_stops_the_countdown_of_the_one_before) {
    const adegan& a = GetParam();
    permainan p;
    p.mulai(a.nama, 5);
    p.tunggu(10);
    p.alur(a).set_soal();
    ASSERT_EQ(p.alur(a).terjawab, 2);
    // Past the moment the first countdown would have run out: no life is gone, no question came.
    p.tunggu(a.detik_pertama - 10 + 1.5);
    EXPECT_EQ(p.alur(a).nyawa, 4);
    EXPECT_EQ(p.alur(a).terjawab, 2);
    const std::int32_t sisa = permainan::angka(p.text(a.waktu));
    p.tunggu(3);
    EXPECT_EQ(permainan::angka(p.text(a.waktu)), sisa - 3) << "one countdown, one second a second";
}

class cara_bermain_di_depan : public ::testing::TestWithParam<adegan> {};

// A first game shows how to play in front of everything: its countdown stands still and play takes no tap
// until "Mulai", then the countdown goes on from the second it showed. "?" holds the game the same way, and
// a later opening goes straight to play.
TEST_P(cara_bermain_di_depan, the_first_opening_and_the_question_mark_hold_the_game_until_mulai) {
    const adegan& a = GetParam();
    const std::string panel = a.game.substr(0, a.game.find('/')) + "/cara_bermain";
    permainan p;
    p.buka(a.nama, 5);
    ASSERT_TRUE(p.active(panel));
    const std::int32_t ditahan = permainan::angka(p.text(a.waktu));
    p.tunggu(5);
    EXPECT_EQ(permainan::angka(p.text(a.waktu)), ditahan) << "the countdown stands still behind the panel";
    EXPECT_FALSE(p.terjangkau(a.kontrol)) << "the panel covers the play area";
    p.ketuk(panel + "/panel/mulai");
    EXPECT_FALSE(p.active(panel));
    p.tunggu(2.5);
    EXPECT_EQ(permainan::angka(p.text(a.waktu)), ditahan - 2);

    p.ketuk(a.game + "/tanya");
    ASSERT_TRUE(p.active(panel));
    const std::int32_t lagi = permainan::angka(p.text(a.waktu));
    p.tunggu(3);
    EXPECT_EQ(permainan::angka(p.text(a.waktu)), lagi);
    EXPECT_EQ(p.alur(a).nyawa, 4);
    p.ketuk(panel + "/panel/mulai");
    EXPECT_TRUE(a.main_di_kontrol(p)) << a.kontrol << " took no tap after the panel";

    p.buka(a.nama, 5);
    EXPECT_FALSE(p.active(panel)) << "a later opening shows the panel only from \"?\"";
    EXPECT_TRUE(p.terjangkau(a.kontrol));
}

// A banknote held up to the recogniser while how to play covers the bill pays nothing.
TEST(cara_bermain_belanja, a_banknote_shown_behind_the_panel_pays_nothing) {
    permainan p;
    p.buka("ar_blanja", 5);
    ASSERT_TRUE(p.active("Layar/cara_bermain"));
    ASSERT_EQ(p.rt().services().recognizer->present("5000"), presentation::accepted);
    p.tunggu(1);
    EXPECT_EQ(p.obj("Layar/blanja").get<ar_blanja>()->uang, 0);
    p.ketuk("Layar/cara_bermain/panel/mulai");
    ASSERT_EQ(p.rt().services().recognizer->present("5000"), presentation::accepted);
    p.tunggu(1);
    EXPECT_EQ(p.obj("Layar/blanja").get<ar_blanja>()->uang, 5000);
}

INSTANTIATE_TEST_SUITE_P(tiga_permainan, umpan_balik,
                         ::testing::Combine(::testing::ValuesIn(semua_adegan()), ::testing::Bool()),
                         [](const auto& info) {
                             return std::get<0>(info.param).nama +
                                    (std::get<1>(info.param) ? "_benar" : "_salah");
                         });
INSTANTIATE_TEST_SUITE_P(tiga_permainan, hitung_mundur, ::testing::ValuesIn(semua_adegan()),
                         [](const auto& info) { return info.param.nama; });
INSTANTIATE_TEST_SUITE_P(tiga_permainan, cara_bermain_di_depan, ::testing::ValuesIn(semua_adegan()),
                         [](const auto& info) { return info.param.nama; });

} // namespace
} // namespace kr::testing
