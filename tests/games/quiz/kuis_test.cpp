// The quiz component in its real scene, stepped frame by frame on the runtime's virtual clock.
#include "games/quiz/kuis.h"

#include "app/register_components.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/device/random_source.h"
#include "platform/device/resources.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace kr {
namespace {

class adegan_kuis {
  public:
    // `assets_root` holds assets/ (the packaged one by default); the scene always comes from scenes/.
    explicit adegan_kuis(std::uint64_t seed, const std::filesystem::path& assets_root = KR_SOURCE_DIR)
        : assets_(assets_root), acak_(seed) {
        register_components(types_);
        runtime_ = std::make_unique<scene_runtime>(types_, std::filesystem::path(KR_SOURCE_DIR) / "scenes");
        runtime_->services().random = &acak_;
        runtime_->services().assets = &assets_;
        runtime_->load_scene_now("kuis");
        tunggu_frame(1);
        // The first opening shows how to play; the player starts from there.
        invoke(obj("Canvas/cara_bermain/panel/mulai").get<button>()->on_click);
    }

    scene_runtime& rt() { return *runtime_; }
    kuis& k() { return *runtime_->find_path("Canvas/kuis")->get<kuis>(); }
    object& obj(const std::string& path) {
        object* o = runtime_->find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    std::string teks(const std::string& path) { return obj(path).get<label>()->text; }
    std::string waktu() { return teks("Canvas/kuis/waktu/timer"); }
    bool aktif(const std::string& path) { return obj(path).active_in_hierarchy(); }

    void tunggu_frame(int n) {
        for (int i = 0; i < n; ++i) {
            runtime_->step_frame(1.0 / 60.0);
        }
    }
    void tunggu(double detik) { tunggu_frame(static_cast<int>(std::llround(detik * 60.0))); }

    // Presses an option button through its scene binding: the right one, or the first wrong one.
    void jawab(bool benar) {
        for (const char* huruf : {"A", "B", "C", "D"}) {
            const std::string path = std::string("Canvas/kuis/") + huruf;
            if ((teks(path + "/label") == k().kunci_jawaban) == benar) {
                invoke(obj(path).get<button>()->on_click);
                return;
            }
        }
        ADD_FAILURE() << "no " << (benar ? "right" : "wrong") << " option";
    }
    // The next-question button of whichever feedback panel is showing.
    void lanjut() {
        const char* panel = aktif("Canvas/kuis/feed_benar") ? "feed_benar" : "feed_salah";
        invoke(obj(std::string("Canvas/kuis/") + panel + "/lanjut").get<button>()->on_click);
    }
    // Moves straight on to question n, stopping the countdowns passed over.
    void lompat_ke(std::int32_t n) {
        while (k().terjawab < n) {
            k().stop_routine(k().last_timer);
            k().set_soal();
        }
    }
    int hati_tersisa() {
        int n = 0;
        for (int slot = 0; slot < 4; ++slot) {
            n += static_cast<int>(obj("Canvas/kuis/nyawa/slot" + std::to_string(slot)).child_count());
        }
        return n;
    }
    bool tombol_aktif() {
        for (const char* huruf : {"A", "B", "C", "D"}) {
            if (!obj(std::string("Canvas/kuis/") + huruf).get<button>()->interactable) {
                return false;
            }
        }
        return true;
    }

  private:
    registry types_;
    resources assets_;
    random_source acak_;
    std::unique_ptr<scene_runtime> runtime_;
};

// The quiz's own lines of a captured log (the scene's other components may log about the temporary assets).
std::string baris_kuis(const std::string& log) {
    std::string hasil;
    std::size_t awal = 0;
    while (awal < log.size()) {
        const std::size_t akhir = std::min(log.find('\n', awal), log.size());
        if (log.compare(awal, 6, "kuis: ") == 0) {
            hasil += log.substr(awal, akhir - awal) + "\n";
        }
        awal = akhir + 1;
    }
    return hasil;
}

bool soal_cerita(const std::string& teks) {
    return teks.starts_with("Jika ") || teks.find(" membeli ") != std::string::npos;
}

TEST(kuis, questions_levels_and_countdowns_follow_the_question_count) {
    struct baris {
        std::int32_t n;
        std::int32_t level_uang;
        std::int32_t level_angka;
        bool level_tinggi;
    };
    adegan_kuis a(1);
    for (const baris& b :
         {baris{1, 1, 1, false}, baris{5, 1, 1, false}, baris{6, 2, 1, false}, baris{7, 2, 1, false},
          baris{8, 3, 2, false}, baris{9, 3, 2, false}, baris{10, 4, 2, false}, baris{12, 5, 3, false},
          baris{13, 5, 3, false}, baris{14, 6, 3, false}, baris{15, 1, 1, true}, baris{16, 2, 2, true},
          baris{17, 1, 1, true}, baris{18, 2, 1, true}, baris{20, 2, 2, true}, baris{21, 1, 1, true},
          baris{24, 2, 2, true}}) {
        a.lompat_ke(b.n);
        const bool mudah = b.n <= 5;
        EXPECT_EQ(a.k().skor_inc, mudah ? 5 : 15) << b.n;
        EXPECT_EQ(a.waktu(), mudah ? "00 : 30" : "00 : 59") << b.n;
        EXPECT_EQ(a.k().level_uang, b.level_uang) << b.n;
        EXPECT_EQ(a.k().level_angka, b.level_angka) << b.n;
        EXPECT_EQ(a.k().level_tinggi, b.level_tinggi) << b.n;
        const std::string soal = a.teks("Canvas/kuis/papan_soal/soal");
        EXPECT_EQ(soal_cerita(soal), !mudah) << b.n << ": " << soal;
        if (!mudah && soal.find(" membeli ") != std::string::npos) {
            EXPECT_EQ(soal.find(" dan harga 1 ") != std::string::npos, b.level_tinggi) << soal;
        }
        EXPECT_TRUE(a.tombol_aktif());
    }
    EXPECT_EQ(a.k().soal_terjawab.size(), 5u);
}

TEST(kuis, a_right_answer_stops_the_clock_and_scores_half_a_second_later) {
    adegan_kuis a(2);
    a.jawab(true);
    EXPECT_FALSE(a.tombol_aktif());
    EXPECT_TRUE(a.aktif("Canvas/kuis/feed_benar"));
    EXPECT_TRUE(a.aktif("Canvas/kuis/feed_skor"));
    EXPECT_FALSE(a.aktif("Canvas/kuis/feed_salah"));
    a.tunggu(0.45);
    EXPECT_EQ(a.k().skor, 0);
    a.tunggu(0.1);
    EXPECT_EQ(a.k().skor, 5);
    EXPECT_EQ(a.teks("Canvas/kuis/nilai/skor"), "5");
    EXPECT_EQ(a.teks("Canvas/hasil_akhir/papan_hasil/skor_akhir"), "5");
    a.tunggu(40);
    EXPECT_EQ(a.waktu(), "00 : 30");
    EXPECT_EQ(a.k().nyawa, 4);
    EXPECT_EQ(a.k().terjawab, 1);

    a.lanjut();
    EXPECT_EQ(a.k().terjawab, 2);
    EXPECT_TRUE(a.tombol_aktif());
}

TEST(kuis, points_are_those_of_the_question_answered_even_after_moving_on) {
    adegan_kuis a(3);
    a.lompat_ke(5);
    a.jawab(true);
    a.lanjut();
    EXPECT_EQ(a.k().skor_inc, 15);
    a.tunggu(0.6);
    EXPECT_EQ(a.k().skor, 5);
    a.jawab(true);
    a.tunggu(0.6);
    EXPECT_EQ(a.k().skor, 20);
}

TEST(kuis, every_option_with_the_key_text_counts_as_right) {
    adegan_kuis a(4);
    a.lompat_ke(6);
    // Two options with the same text: either one is right.
    a.obj("Canvas/kuis/C/label").get<label>()->text = a.k().kunci_jawaban;
    a.obj("Canvas/kuis/D/label").get<label>()->text = a.k().kunci_jawaban;
    invoke(a.obj("Canvas/kuis/D").get<button>()->on_click);
    EXPECT_TRUE(a.aktif("Canvas/kuis/feed_benar"));
    // One character more is wrong.
    a.lanjut();
    a.obj("Canvas/kuis/A/label").get<label>()->text = a.k().kunci_jawaban + " ";
    invoke(a.obj("Canvas/kuis/A").get<button>()->on_click);
    EXPECT_EQ(a.k().nyawa, 3);
}

TEST(kuis, wrong_answers_and_expiries_take_lives_and_hearts) {
    adegan_kuis a(5);
    a.jawab(false);
    EXPECT_EQ(a.k().nyawa, 3);
    EXPECT_TRUE(a.aktif("Canvas/kuis/feed_salah"));
    EXPECT_FALSE(a.aktif("Canvas/kuis/feed_benar"));
    a.tunggu_frame(1);
    EXPECT_EQ(a.obj("Canvas/kuis/nyawa/slot3").child_count(), 0u);
    EXPECT_EQ(a.hati_tersisa(), 3);
    a.lanjut();

    // Question 2 runs out: question 3 comes with its own countdown, and the old one shows 00 : 00 for a
    // second.
    a.tunggu(29.9);
    EXPECT_EQ(a.k().terjawab, 2);
    EXPECT_EQ(a.waktu(), "00 : 01");
    a.tunggu(0.2);
    EXPECT_EQ(a.k().terjawab, 3);
    EXPECT_EQ(a.k().nyawa, 2);
    EXPECT_EQ(a.waktu(), "00 : 00");
    EXPECT_EQ(a.hati_tersisa(), 2);
    a.tunggu(1.0);
    EXPECT_EQ(a.waktu(), "00 : 29");

    // Question 5 runs out: question 6 is a word problem with 59 seconds.
    a.lompat_ke(5);
    a.tunggu(30.1);
    EXPECT_EQ(a.k().terjawab, 6);
    EXPECT_TRUE(soal_cerita(a.teks("Canvas/kuis/papan_soal/soal")));
    a.tunggu(1.0);
    EXPECT_EQ(a.waktu(), "00 : 58");
    a.tunggu(57.8);
    EXPECT_EQ(a.k().terjawab, 6);
    a.tunggu(0.3);
    EXPECT_EQ(a.k().terjawab, 7);
    EXPECT_EQ(a.k().nyawa, 0);
    EXPECT_EQ(a.hati_tersisa(), 0);
    EXPECT_TRUE(a.aktif("Canvas/kuis"));
}

TEST(kuis, the_fifth_wrong_answer_shows_the_final_screen_a_second_later) {
    adegan_kuis a(6);
    for (int i = 0; i < 4; ++i) {
        a.jawab(false);
        a.lanjut();
    }
    a.tunggu_frame(1);
    EXPECT_EQ(a.hati_tersisa(), 0);
    EXPECT_EQ(a.k().terjawab, 5);
    a.jawab(false);
    EXPECT_TRUE(a.k().gameover_kondisi);
    a.tunggu(0.95);
    EXPECT_TRUE(a.aktif("Canvas/kuis"));
    EXPECT_FALSE(a.aktif("Canvas/hasil_akhir"));
    a.tunggu(0.1);
    EXPECT_FALSE(a.aktif("Canvas/kuis"));
    EXPECT_TRUE(a.aktif("Canvas/hasil_akhir"));
    EXPECT_EQ(a.teks("Canvas/hasil_akhir/papan_hasil/skor_akhir"), "0");

    // A next-question call after the end counts nothing and starts no countdown.
    invoke(a.obj("Canvas/kuis/feed_salah/lanjut").get<button>()->on_click);
    EXPECT_EQ(a.k().terjawab, 5);
    EXPECT_EQ(a.rt().routines().count(), 0u);
}

TEST(kuis, an_expiry_on_the_last_life_sets_a_question_then_ends_at_the_next_frame) {
    adegan_kuis a(7);
    for (int i = 0; i < 4; ++i) {
        a.jawab(false);
        a.lanjut();
    }
    a.tunggu(29.99);
    EXPECT_TRUE(a.aktif("Canvas/kuis"));
    a.tunggu_frame(1);
    EXPECT_EQ(a.k().terjawab, 6);
    EXPECT_EQ(a.waktu(), "00 : 00");
    EXPECT_TRUE(a.aktif("Canvas/kuis"));
    a.tunggu_frame(1);
    EXPECT_FALSE(a.aktif("Canvas/kuis"));
    EXPECT_TRUE(a.aktif("Canvas/hasil_akhir"));
    // Hiding the quiz stopped the countdown of question 6 with it.
    EXPECT_EQ(a.rt().routines().count(), 0u);
}

// A question file in a temporary assets folder; nothing when `isi` is empty.
class berkas_sementara {
  public:
    explicit berkas_sementara(const std::optional<std::string>& isi) {
        std::filesystem::create_directories(folder_.path() / "assets" / "text");
        if (isi) {
            std::ofstream(folder_.path() / "assets" / "text" / "soal.txt", std::ios::binary) << *isi;
        }
    }
    const std::filesystem::path& root() const { return folder_.path(); }

  private:
    testing::temp_folder folder_;
};

TEST(kuis, without_a_question_file_the_easy_questions_become_word_problems) {
    berkas_sementara berkas(std::nullopt);
    ::testing::internal::CaptureStderr();
    adegan_kuis a(8, berkas.root());
    const std::string log = baris_kuis(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(log, "kuis: cannot read the question file soal.txt; the easy questions become word problems\n");
    for (std::int32_t n = 1; n <= 5; ++n) {
        a.lompat_ke(n);
        EXPECT_TRUE(soal_cerita(a.teks("Canvas/kuis/papan_soal/soal"))) << n;
        EXPECT_FALSE(a.k().kunci_jawaban.empty());
        EXPECT_EQ(a.waktu(), "00 : 30");
        EXPECT_EQ(a.k().skor_inc, 5);
    }
    a.jawab(true);
    a.tunggu(0.6);
    EXPECT_EQ(a.k().skor, 5);
}

TEST(kuis, a_broken_file_plays_on_with_its_usable_records_and_names_the_others) {
    berkas_sementara berkas(std::string("Satu dua;a;b;c;d_Tiga;a;b;c;d_Empat lima;a;b_Enam tujuh;p;q;r;s"));
    ::testing::internal::CaptureStderr();
    adegan_kuis a(9, berkas.root());
    const std::string log = baris_kuis(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(log, "kuis: soal.txt record 1 is skipped: its question has fewer than two words\n"
                   "kuis: soal.txt record 2 is skipped: has 3 of the five fields\n");
    // Two usable questions for five easy slots: both come first, then they come again.
    std::set<std::string> pertama;
    for (std::int32_t n = 1; n <= 5; ++n) {
        a.lompat_ke(n);
        const std::string soal = a.teks("Canvas/kuis/papan_soal/soal");
        EXPECT_TRUE(soal == "Satu dua" || soal == "Enam tujuh") << soal;
        if (n <= 2) {
            pertama.insert(soal);
        }
    }
    EXPECT_EQ(pertama.size(), 2u);
    // Record 0 keys its option B, record 3 its option C.
    EXPECT_EQ(a.k().kunci_jawaban, a.teks("Canvas/kuis/papan_soal/soal") == "Satu dua" ? "b" : "r");
}

} // namespace
} // namespace kr
