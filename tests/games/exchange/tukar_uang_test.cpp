// The exchange game in its real scene, played through the runtime's pointer on its virtual clock.
#include "games/exchange/tukar_uang.h"

#include "app/register_components.h"
#include "core/rupiah.h"
#include "games/exchange/drag_uang.h"
#include "platform/controls/button.h"
#include "platform/controls/graphic.h"
#include "platform/device/random_source.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"
#include "tests/games/exchange/susun.h"
#include "tests/shell/komponen_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kr {
namespace {

using testing::susun;

using ::testing::Contains;
using ::testing::Not;

constexpr double frame = 1.0 / 60.0;

std::string jalur_tumpukan(std::int32_t v) {
    return "Canvas/tukar/tumpukan/tumpukan_" + std::to_string(v);
}
std::string jalur_sasaran(std::int32_t v) {
    return "Canvas/meja/tempat_" + std::to_string(v) + "/pos" + std::to_string(v);
}
std::string jalur_wadah(std::int32_t v) {
    return "Canvas/bank_uang/" + std::to_string(v);
}

class meja_tukar : public ::testing::Test {
  protected:
    meja_tukar() {
        register_components(types);
        rt.services().random = &acak;
        rt.services().audio = &audio;
    }

    void mulai(int lebar = 1280, int tinggi = 720) {
        rt.set_screen_size(lebar, tinggi);
        rt.load_scene_now("tukar_uang");
        step();
        // The first opening shows how to play; the player starts from there.
        invoke(at("Canvas/cara_bermain/panel/mulai").get<button>()->on_click);
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            rt.step_frame(frame);
        }
    }
    void tunggu(double detik) { step(static_cast<int>(detik / frame + 0.5)); }

    tukar_uang& g() const { return *at("Canvas/tukar").get<tukar_uang>(); }
    object& at(const std::string& path) const {
        object* o = rt.find_path(path);
        if (o == nullptr) {
            throw std::runtime_error("no object at " + path);
        }
        return *o;
    }
    std::string jumlah(std::int32_t v) const {
        return at("Canvas/hitungan/hitung_" + std::to_string(v) + "/jumlah").get<label>()->text;
    }
    std::string teks(const std::string& path) const { return at(path).get<label>()->text; }
    std::vector<std::int32_t> kunci() const {
        std::vector<std::int32_t> d;
        for (const std::string& k : g().kunci_pecahan) {
            d.push_back(std::stoi(k));
        }
        return d;
    }
    std::int32_t total_kunci() const {
        std::string digit;
        std::copy_if(g().kunci_jawaban.begin(), g().kunci_jawaban.end(), std::back_inserter(digit),
                     [](char c) { return c >= '0' && c <= '9'; });
        return std::stoi(digit);
    }

    // The pointer, as a finger or the mouse gives it: moves, presses, releases where it is.
    void arah(vec2 layar) {
        rt.queue_pointer({pointer_action::move, layar.x, layar.y});
        step();
    }
    void arah(const std::string& path) { arah(tengah(path)); }
    void tekan(const std::string& path) {
        const vec2 p = tengah(path);
        rt.queue_pointer({pointer_action::move, p.x, p.y});
        rt.queue_pointer({pointer_action::down, p.x, p.y});
        step();
    }
    void lepas() {
        rt.queue_pointer({pointer_action::up, rt.pointer_position().x, rt.pointer_position().y});
        step();
    }
    vec2 tengah(const std::string& path) const {
        const object& o = at(path);
        if (const auto r = rt.screen_rect(o)) {
            return {r->x + r->width * 0.5f, r->y + r->height * 0.5f};
        }
        return rt.world_to_screen(rt.main_camera(), o.world_position());
    }

    // A note from the pile onto its target: pressed, moved there, held a frame, let go, left to settle.
    void taruh(std::int32_t v) {
        tekan(jalur_tumpukan(v));
        arah(jalur_sasaran(v));
        step();
        lepas();
        step(30);
    }
    // Notes put straight into a holder, already on their target.
    void isi(std::int32_t v, std::int32_t n) {
        object& wadah = at(jalur_wadah(v));
        for (std::int32_t i = 0; i < n; ++i) {
            object* uang = rt.clone(*rt.find_template(std::to_string(v)), &wadah);
            uang->set_world_position(at(jalur_sasaran(v)).world_position());
        }
    }
    std::size_t banyak_uang_lepas() const {
        std::size_t n = 0;
        const object& kanvas = at("Canvas");
        for (std::size_t i = 0; i < kanvas.child_count(); ++i) {
            n += kanvas.child(i)->name().ends_with("(Clone)") ? 1 : 0;
        }
        return n;
    }
    void tekan_jawab() {
        tekan("Canvas/tukar/papan_jawab/jawab");
        lepas();
    }

    registry types;
    random_source acak{11};
    testing::rekam_suara audio;
    scene_runtime rt{types, std::filesystem::path(KR_SOURCE_DIR) / "scenes"};
};

TEST_F(meja_tukar, the_first_question_asks_two_of_the_first_band_with_a_forty_second_countdown) {
    mulai();
    EXPECT_EQ(g().terjawab, 1);
    EXPECT_EQ(g().jenis_pecahan, 2);
    const std::vector<std::int32_t> d = kunci();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_NE(d[0], d[1]);
    for (const std::int32_t v : d) {
        EXPECT_TRUE(v == 2000 || v == 5000 || v == 10000) << v;
    }
    EXPECT_EQ(
        teks("Canvas/tukar/papan_soal/soal")
            .rfind("Saya ingin menukar uang " + g().kunci_jawaban + " dengan uang pecahan\n<color=yellow>Rp",
                   0),
        0u);
    EXPECT_EQ(teks("Canvas/tukar/waktu/timer"), "00 : 40");
    EXPECT_EQ(teks("Canvas/tukar/papan_jawab/total"), "????");
    EXPECT_TRUE(at("Canvas/tukar/papan_jawab/jawab").get<button>()->interactable);
    // One questioner per question: the character, and its two feedback pictures.
    const std::string tokoh = at("Canvas/tukar/tokoh").get<image>()->sprite;
    EXPECT_EQ(at("Canvas/tukar/feed_benar").get<image>()->sprite, tokoh);
    EXPECT_EQ(at("Canvas/tukar/feed_salah").get<image>()->sprite,
              tokoh == "tokoh1_benar" ? "tokoh1_salah" : "tokoh2_salah");
}

// A quick flick: the pointer gets there and lets go before a frame has moved the note. From the pile onto
// the target the note lands; taken from the target and flicked away, it goes back.
TEST_F(meja_tukar, a_flicked_note_lands_where_the_finger_let_go) {
    mulai();
    auto jentik = [this](const std::string& dari, vec2 ke) {
        tekan(dari);
        rt.queue_pointer({pointer_action::move, ke.x, ke.y});
        rt.queue_pointer({pointer_action::up, ke.x, ke.y});
        step();
        step(60);
    };
    jentik(jalur_tumpukan(5000), tengah(jalur_sasaran(5000)));
    ASSERT_EQ(at(jalur_wadah(5000)).child_count(), 1u);
    EXPECT_EQ(jumlah(5000), "1");
    EXPECT_EQ(g().total_uang, 5000);
    jentik(jalur_sasaran(5000), tengah("Canvas/tukar/papan_soal/soal"));
    EXPECT_EQ(at(jalur_wadah(5000)).child_count(), 0u);
    EXPECT_EQ(g().total_uang, 0);
}

// Dragging goes through pointer -> canvas -> world, so it must land the same in every window shape.
class bentuk_layar : public meja_tukar, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(bentuk_layar, a_note_let_go_over_its_target_settles_there_and_elsewhere_it_goes_back_and_vanishes) {
    mulai(GetParam().first, GetParam().second);
    tekan(jalur_tumpukan(5000));
    arah(jalur_sasaran(5000));
    step();
    lepas();
    EXPECT_TRUE(at("Canvas/meja/tempat_5000/kilau").active_self());
    EXPECT_THAT(audio.dimainkan, Contains("ambil.ogg"));
    EXPECT_THAT(audio.dimainkan, Contains("mendarat.ogg"));
    // The landing star shows for a moment.
    tunggu(1.0);
    object& wadah = at(jalur_wadah(5000));
    ASSERT_EQ(wadah.child_count(), 1u);
    const object& uang = *wadah.child(0);
    EXPECT_EQ(uang.name(), "5000(Clone)");
    const vec3 sasaran = at(jalur_sasaran(5000)).world_position();
    EXPECT_NEAR(uang.world_position().x, sasaran.x, 1e-3);
    EXPECT_NEAR(uang.world_position().y, sasaran.y, 1e-3);
    EXPECT_NEAR(uang.local_scale().x, 0.75f, 1e-3);
    EXPECT_EQ(jumlah(5000), "1");
    EXPECT_EQ(g().total_uang, 5000);
    EXPECT_FALSE(at("Canvas/meja/tempat_5000/kilau").active_self());

    // Over another denomination's target: only the own target catches a note.
    tekan(jalur_tumpukan(2000));
    arah(jalur_sasaran(5000));
    step();
    lepas();
    EXPECT_THAT(audio.dimainkan, Contains("balik.ogg"));
    EXPECT_EQ(banyak_uang_lepas(), 1u);
    step(60);
    EXPECT_EQ(banyak_uang_lepas(), 0u);
    EXPECT_EQ(jumlah(2000), "0");
    EXPECT_EQ(jumlah(5000), "1");
    EXPECT_EQ(g().total_uang, 5000);
}

INSTANTIATE_TEST_SUITE_P(layar, bentuk_layar,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1024, 768}, std::pair{2400, 1080},
                                           std::pair{1920, 1200}, std::pair{640, 360}));

TEST_F(meja_tukar, the_asked_amount_dragged_into_the_asked_holders_scores_fifteen) {
    mulai();
    for (int soal = 0; soal < 3; ++soal) {
        const std::vector<std::int32_t> d = kunci();
        const std::vector<std::int32_t> n = susun(d, total_kunci());
        ASSERT_EQ(n.size(), d.size()) << g().kunci_jawaban;
        for (std::size_t i = 0; i < d.size(); ++i) {
            for (std::int32_t k = 0; k < n[i]; ++k) {
                taruh(d[i]);
            }
        }
        EXPECT_EQ(teks_rupiah(g().total_uang), g().kunci_jawaban);
        tekan_jawab();
        EXPECT_EQ(teks("Canvas/tukar/papan_jawab/total"), g().kunci_jawaban);
        EXPECT_FALSE(at("Canvas/tukar/papan_jawab/jawab").get<button>()->interactable);
        EXPECT_TRUE(at("Canvas/tukar/feed_benar").active_self());
        EXPECT_TRUE(at("Canvas/tukar/nilai/feed_skor").active_self());
        tunggu(0.5);
        EXPECT_EQ(g().skor, 15 * (soal + 1));
        EXPECT_EQ(teks("Canvas/tukar/nilai/skor"), std::to_string(15 * (soal + 1)));
        EXPECT_EQ(teks("Canvas/hasil_akhir/papan_hasil/skor_akhir"), std::to_string(15 * (soal + 1)));
        tekan("Canvas/tukar/feed_benar/papan/lanjut");
        lepas();
        EXPECT_FALSE(at("Canvas/tukar/feed_benar").active_self());
        EXPECT_EQ(g().terjawab, soal + 2);
        step();
        EXPECT_EQ(g().total_uang, 0);
    }
    EXPECT_EQ(g().nyawa, 4);
}

TEST_F(meja_tukar, a_wrong_answer_says_what_is_off_and_costs_a_life) {
    mulai();
    g().nyawa = 100;
    struct kasus {
        const char* apa;
        std::function<void(const std::vector<std::int32_t>&, std::int32_t)> isi_meja;
        const char* pesan;
    };
    const std::vector<kasus> tabel{
        {"nothing", [](auto&, auto) {}, "Pecahan uang dan jumlah uang kurang tepat"},
        {"the right total in 100 coins only", [this](auto&, std::int32_t t) { isi(100, t / 100); },
         "Pecahan uang kurang tepat"},
        {"the right total from one asked denomination and coins, two holders",
         [this](const std::vector<std::int32_t>& d, std::int32_t t) {
             isi(d[0], 1);
             isi(100, (t - d[0]) / 100);
         },
         "Pecahan uang kurang tepat"},
        {"two holders that are not asked, wrong total",
         [this](auto&, auto) {
             isi(100, 1);
             isi(200, 1);
         },
         "Jumlah uang kurang tepat"},
        {"the asked holders, wrong total",
         [this](const std::vector<std::int32_t>& d, std::int32_t t) {
             isi(d[0], d[0] + d[1] == t ? 2 : 1);
             isi(d[1], 1);
         },
         "Jumlah uang kurang tepat"},
        {"three holders, wrong total",
         [this](auto&, auto) {
             isi(100, 1);
             isi(200, 1);
             isi(500, 1);
         },
         "Pecahan uang dan jumlah uang kurang tepat"},
    };
    for (const kasus& k : tabel) {
        // The clearing takes effect at the end of the frame, so the count shows it one frame later.
        g().set_soal();
        step(2);
        ASSERT_EQ(g().total_uang, 0) << k.apa;
        ASSERT_EQ(g().jenis_pecahan, 2) << k.apa;
        EXPECT_EQ(teks("Canvas/tukar/papan_soal/pengingat"), "")
            << "a new question shows whole, with no reminder";
        k.isi_meja(kunci(), total_kunci());
        step();
        const std::int32_t nyawa = g().nyawa;
        tekan_jawab();
        EXPECT_EQ(teks("Canvas/tukar/papan_soal/soal"), k.pesan) << k.apa;
        // The question's amount and denominations stay in sight beside the message.
        const std::string pengingat = teks("Canvas/tukar/papan_soal/pengingat");
        EXPECT_EQ(
            pengingat.find("Rp" + teks_nominal(total_kunci()) + ",- dengan Rp" + teks_nominal(kunci()[0])),
            0u)
            << pengingat;
        EXPECT_EQ(g().nyawa, nyawa - 1) << k.apa;
        EXPECT_TRUE(at("Canvas/tukar/feed_salah").active_self()) << k.apa;
        EXPECT_FALSE(at("Canvas/tukar/feed_benar").active_self()) << k.apa;
    }
    // The message stays until the next question.
    tunggu(2.0);
    EXPECT_EQ(teks("Canvas/tukar/papan_soal/soal"), "Pecahan uang dan jumlah uang kurang tepat");
    g().set_soal();
    EXPECT_EQ(teks("Canvas/tukar/papan_soal/soal").rfind("Saya ingin menukar uang", 0), 0u);
}

TEST_F(meja_tukar, any_counts_of_the_asked_denominations_that_make_the_amount_are_right) {
    mulai();
    g().kunci_pecahan = {"1000", "500"};
    g().kunci_jawaban = "Rp3.000,-";
    isi(1000, 1);
    isi(500, 4);
    step();
    tekan_jawab();
    EXPECT_TRUE(at("Canvas/tukar/feed_benar").active_self());
    EXPECT_EQ(g().nyawa, 4);
}

TEST_F(meja_tukar, a_placed_note_picked_up_counts_until_let_go_outside_then_goes_back_and_vanishes) {
    mulai();
    taruh(1000);
    ASSERT_EQ(jumlah(1000), "1");
    const std::string uang = jalur_wadah(1000) + "/1000(Clone)";
    tekan(uang);
    EXPECT_THAT(audio.dimainkan, Contains("drag.ogg"));
    arah("Canvas/tukar/papan_soal");
    step(5);
    EXPECT_EQ(jumlah(1000), "1");
    EXPECT_EQ(at(jalur_wadah(1000)).child_count(), 1u);
    lepas();
    EXPECT_EQ(at(jalur_wadah(1000)).child_count(), 0u);
    EXPECT_EQ(banyak_uang_lepas(), 1u);
    EXPECT_THAT(audio.dimainkan, Contains("balik.ogg"));
    EXPECT_EQ(jumlah(1000), "0");
    step(60);
    EXPECT_EQ(banyak_uang_lepas(), 0u);

    // Picked up and let go over its target again, it stays.
    taruh(1000);
    tekan(uang);
    // Off the target's centre, inside its catch area.
    const vec2 sasaran = tengah(jalur_sasaran(1000));
    arah(vec2{sasaran.x + 30.0f, sasaran.y + 20.0f});
    step();
    lepas();
    step(30);
    EXPECT_EQ(at(jalur_wadah(1000)).child_count(), 1u);
    EXPECT_EQ(jumlah(1000), "1");
}

// A note on its way back lies loose on the canvas; caught and let go over its target, it must be counted
// like any note that sits there.
TEST_F(meja_tukar, a_note_caught_on_its_way_back_and_let_go_over_its_target_joins_its_holder) {
    mulai();
    tekan(jalur_tumpukan(1000));
    arah("Canvas/tukar/papan_soal");
    step();
    lepas();
    step(2);
    ASSERT_EQ(banyak_uang_lepas(), 1u);
    std::string lepas_di;
    const object& kanvas = at("Canvas");
    for (std::size_t i = 0; i < kanvas.child_count(); ++i) {
        if (kanvas.child(i)->name() == "1000(Clone)") {
            lepas_di = kanvas.child(i)->path();
        }
    }
    tekan(lepas_di);
    arah(jalur_sasaran(1000));
    step();
    lepas();
    step(30);
    EXPECT_EQ(at(jalur_wadah(1000)).child_count(), 1u);
    EXPECT_EQ(jumlah(1000), "1");
    EXPECT_EQ(g().total_uang, 1000);
}

TEST_F(meja_tukar, an_expiry_while_a_note_is_held_clears_the_table_and_the_late_release_does_nothing) {
    mulai();
    // A new note held over its target from its pile.
    tekan(jalur_tumpukan(5000));
    arah(jalur_sasaran(5000));
    tunggu(40.0);
    EXPECT_EQ(g().terjawab, 2);
    EXPECT_EQ(g().nyawa, 3);
    EXPECT_EQ(banyak_uang_lepas(), 0u);
    EXPECT_EQ(g().uang_baru(), nullptr);
    const std::size_t bunyi = audio.dimainkan.size();
    lepas();
    step(2);
    EXPECT_THAT(
        std::vector(audio.dimainkan.begin() + static_cast<std::ptrdiff_t>(bunyi), audio.dimainkan.end()),
        Not(Contains("mendarat.ogg")));
    EXPECT_EQ(at(jalur_wadah(5000)).child_count(), 0u);
    EXPECT_EQ(jumlah(5000), "0");

    // A placed note picked up again goes with its holder's children.
    taruh(1000);
    tekan(jalur_wadah(1000) + "/1000(Clone)");
    arah("Canvas/tukar/papan_soal");
    tunggu(40.0);
    EXPECT_EQ(g().terjawab, 3);
    EXPECT_EQ(at(jalur_wadah(1000)).child_count(), 0u);
    lepas();
    step(2);
    EXPECT_EQ(banyak_uang_lepas(), 0u);
    EXPECT_EQ(jumlah(1000), "0");
    EXPECT_EQ(teks("Canvas/tukar/papan_jawab/total"), "????");
}

TEST_F(meja_tukar, clearing_the_table_takes_every_loose_note_even_two_of_one_pile) {
    mulai();
    tekan(jalur_tumpukan(1000));
    arah("Canvas/tukar/papan_soal");
    step();
    lepas();
    tekan(jalur_tumpukan(1000));
    ASSERT_EQ(banyak_uang_lepas(), 2u);
    g().set_soal();
    step();
    EXPECT_EQ(banyak_uang_lepas(), 0u);
    lepas();
    step();
    EXPECT_EQ(at(jalur_wadah(1000)).child_count(), 0u);
}

TEST_F(meja_tukar, after_the_last_life_the_final_screen_follows_and_next_only_clears) {
    mulai();
    g().nyawa = 0;
    isi(100, 1);
    step();
    tekan_jawab();
    tunggu(0.9);
    EXPECT_TRUE(at("Canvas/tukar").active_self());
    tunggu(0.2);
    EXPECT_FALSE(at("Canvas/tukar").active_self());
    EXPECT_TRUE(at("Canvas/hasil_akhir").active_self());
    EXPECT_EQ(teks("Canvas/hasil_akhir/papan_hasil/skor_akhir"), "0");

    const std::string waktu = teks("Canvas/tukar/waktu/timer");
    at("Canvas/tukar/feed_salah/papan/lanjut").get<tukar_uang_lanjut>()->next_soal();
    EXPECT_EQ(g().terjawab, 1);
    EXPECT_EQ(teks("Canvas/tukar/papan_jawab/total"), "????");
    step();
    EXPECT_EQ(at(jalur_wadah(100)).child_count(), 0u);
    tunggu(3.0);
    EXPECT_EQ(teks("Canvas/tukar/waktu/timer"), waktu);
}

TEST_F(meja_tukar, a_template_of_another_name_keeps_its_own_target) {
    mulai();
    object& mainan = *rt.create_root("mainan");
    auto* d = static_cast<drag_uang*>(mainan.add_component(rt.types().create(*rt.types().find("drag_uang"))));
    d->pos = &at("Canvas/tukar/papan_soal");
    g().duplicate_ondown(&mainan);
    ASSERT_NE(g().uang_baru(), nullptr);
    EXPECT_EQ(g().uang_baru()->get<drag_uang>()->pos, &at("Canvas/tukar/papan_soal"));
    EXPECT_EQ(g().pos_terpilih, &at("Canvas/tukar/papan_soal"));
    EXPECT_EQ(g().parent_uang_terpilih, "mainan");
}

TEST(UIOverlaps, the_edges_of_the_catch_area_count_as_inside) {
    registry types;
    scene_runtime rt{types, std::filesystem::temp_directory_path()};
    object& b = *rt.create_root("b");
    object& a = *rt.create_root("a");
    b.set_local_position({1.0f, 1.0f, 3.0f});
    struct kasus {
        vec3 a;
        bool di_dalam;
    };
    const kasus tabel[] = {
        {{1.0f, 1.0f, 0.0f}, true},     {{1.5f, 1.0f, 0.0f}, true},     {{0.5f, 1.25f, 0.0f}, true},
        {{1.5f, 0.75f, -9.0f}, true},   {{1.5f, 1.0f, 0.0f}, true},     {{1.5001f, 1.0f, 0.0f}, false},
        {{1.0f, 1.2501f, 0.0f}, false}, {{0.4999f, 1.0f, 0.0f}, false}, {{1.0f, 0.7499f, 0.0f}, false},
    };
    for (const kasus& k : tabel) {
        a.set_local_position(k.a);
        EXPECT_EQ(UIOverlaps(a, b, 0.5f, 0.25f), k.di_dalam) << k.a.x << ", " << k.a.y;
    }
}

} // namespace
} // namespace kr
