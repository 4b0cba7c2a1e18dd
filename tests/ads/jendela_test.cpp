// The ad-free window: granting it, the countdown and its texts, its end (also with an end that has long
// passed or cannot be read), and the line that shows it.
#include "ads/reward_manager.h"
#include "ads/timer_ads_remover.h"
#include "core/kunci_setelan.h"
#include "platform/controls/label.h"
#include "platform/device/date_time_text.h"

#include "tests/ads/iklan_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace kr::testing {
namespace {

using std::chrono::seconds;
using std::chrono::sys_seconds;

class jendela : public iklan_fixture {
  protected:
    sys_seconds sekarang() const {
        return sys_seconds{seconds{static_cast<long long>(std::floor(rt.utc_now()))}};
    }
    // The next frame runs `sisa` seconds before the window's end.
    void akhir_dalam(double sisa) {
        const sys_seconds akhir{seconds{2'000'000'000}};
        store.write_int(kunci_setelan::ads, 1);
        store.write_text(kunci_setelan::limit_time, format_utc_date_time(akhir));
        rt.set_utc_at_start(static_cast<double>(akhir.time_since_epoch().count()) - sisa - rt.time() - frame);
    }
    timer_ads_remover& hitung() { return comp<timer_ads_remover>("myads"); }
    std::string baris() { return comp<label>("Canvas/jeda").text; }

    static constexpr const char* penampil = R"(
        {"name": "jeda", "active": false, "rect": {"size": [900, 60]},
         "components": [{"type": "label", "text": "belum"}]},
        {"name": "tawaran", "rect": {"size": [300, 60]}, "components": [{"type": "image"}]},
        {"name": "penampil", "components": [{"type": "timer_iklan", "text_jeda": "Canvas/jeda",
                                             "text_iklan": "Canvas/tawaran"}]})";
};

TEST_F(jendela, a_reward_grants_five_minutes_from_its_own_moment_and_takes_the_banner_away) {
    load(scene_iklan(R"("testAds": true, "posisibaner": "atas", "sizebaner": "SMART_BANNER")"));
    myads& m = manajer();
    m.reqbanner();
    m.showbanner();
    tunggu_muat();
    ASSERT_TRUE(m.bannerView && m.bannerView->visible());
    const sys_seconds pertama = sekarang();
    comp<reward_manager>("reward_manager").reward();
    EXPECT_EQ(store.read_int(kunci_setelan::ads), 1);
    EXPECT_EQ(parse_utc_date_time(store.read_text(kunci_setelan::limit_time)),
              pertama + std::chrono::minutes(5));
    EXPECT_TRUE(tampak("Canvas/hadiah"));
    EXPECT_FALSE(m.bannerView);
    step();
    EXPECT_FALSE(tampak("sdk_iklan/banner"));

    wait_seconds(120.0);
    const sys_seconds kedua = sekarang();
    comp<reward_manager>("reward_manager").reward();
    EXPECT_EQ(parse_utc_date_time(store.read_text(kunci_setelan::limit_time)),
              kedua + std::chrono::minutes(5));
}

struct sisa_case {
    double sisa;
    const char* hours;
    const char* minutes;
    const char* second;
    int ads;
    const char* baris;
};

class hitung_mundur : public jendela, public ::testing::WithParamInterface<sisa_case> {};

TEST_P(hitung_mundur, the_time_left_is_written_in_parts_and_the_window_ends_under_a_second) {
    const sisa_case c = GetParam();
    load(scene_iklan(R"("testAds": true)", penampil));
    akhir_dalam(c.sisa);
    step(2);
    EXPECT_EQ(hitung().hours, c.hours);
    EXPECT_EQ(hitung().minutes, c.minutes);
    EXPECT_EQ(hitung().second, c.second);
    EXPECT_EQ(store.read_int(kunci_setelan::ads), c.ads);
    if (c.ads == 1) {
        EXPECT_EQ(baris(), c.baris);
        EXPECT_TRUE(tampak("Canvas/jeda"));
        EXPECT_FALSE(tampak("Canvas/tawaran"));
    } else {
        EXPECT_FALSE(tampak("Canvas/jeda"));
        EXPECT_TRUE(tampak("Canvas/tawaran"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    sisa, hitung_mundur,
    ::testing::Values(
        sisa_case{187.5, "00", "03", "07", 1, "Iklan akan muncul kembali dalam 0 hari,  00 : 03 : 07"},
        sisa_case{245.5, "00", "04", "05", 1, "Iklan akan muncul kembali dalam 0 hari,  00 : 04 : 05"},
        // After the clock moved back.
        sisa_case{612.5, "00", "10", "12", 1, "Iklan akan muncul kembali dalam 0 hari,  00 : 10 : 12"},
        sisa_case{90'061.5, "01", "01", "01", 1, "Iklan akan muncul kembali dalam 1 hari,  01 : 01 : 01"},
        sisa_case{1.5, "00", "00", "01", 1, "Iklan akan muncul kembali dalam 0 hari,  00 : 00 : 01"},
        sisa_case{0.9, "00", "00", "00", 0, ""},
        // Long over (a restart after the end): the parts carry the sign, each with its "0" in front.
        sisa_case{-3'725.0, "0-1", "0-2", "0-5", 0, ""}));

TEST_F(jendela, the_line_may_sit_on_the_panels_child_label_inside_a_margin) {
    load(scene_iklan(R"("testAds": true)", R"(
        {"name": "jeda", "active": false, "rect": {"size": [640, 72]}, "components": [{"type": "image"}],
         "children": [{"name": "label", "rect": {"anchor": "stretch", "size": [-48, -16]},
                       "components": [{"type": "label", "text": "belum"}]}]},
        {"name": "tawaran", "rect": {"size": [300, 60]}, "components": [{"type": "image"}]},
        {"name": "penampil", "components": [{"type": "timer_iklan", "text_jeda": "Canvas/jeda",
                                             "text_iklan": "Canvas/tawaran"}]})"));
    akhir_dalam(187.5);
    step(2);
    EXPECT_TRUE(tampak("Canvas/jeda"));
    EXPECT_EQ(comp<label>("Canvas/jeda/label").text, "Iklan akan muncul kembali dalam 0 hari,  00 : 03 : 07");
}

TEST_F(jendela, once_over_the_countdown_writes_nothing_to_the_disk_frame_after_frame) {
    load(scene_iklan(R"("testAds": true)", penampil));
    akhir_dalam(-10.0);
    step();
    EXPECT_EQ(store.read_int(kunci_setelan::ads), 0);
    const std::uint64_t tulisan = store.database_writes();
    step(120);
    EXPECT_EQ(store.database_writes(), tulisan);
    EXPECT_EQ(store.read_int(kunci_setelan::ads), 0);
}

class akhir_tak_terbaca : public jendela, public ::testing::WithParamInterface<const char*> {};

TEST_P(akhir_tak_terbaca, an_end_the_parser_refuses_changes_nothing) {
    load(scene_iklan(R"("testAds": true)", penampil));
    store.write_int(kunci_setelan::ads, 1);
    store.write_text(kunci_setelan::limit_time, GetParam());
    const std::uint64_t tulisan = store.database_writes();
    step(30);
    EXPECT_EQ(store.read_int(kunci_setelan::ads), 1);
    EXPECT_EQ(hitung().timer.count(), 0);
    EXPECT_EQ(hitung().hours, "00");
    EXPECT_EQ(baris(), "Iklan akan muncul kembali dalam 0 hari,  00 : 00 : 00");
    EXPECT_EQ(store.database_writes(), tulisan);
}

// Texts another device culture writes, and none at all.
INSTANTIATE_TEST_SUITE_P(budaya_lain, akhir_tak_terbaca,
                         ::testing::Values("23.12.2026 09:15:00", "2026-12-23 09:15:00", "23/12/2026 9:15:00",
                                           "12/23/2026 9:15:00 AM", "12/23/2026 09:15:00 +07:00", ""));

TEST_F(jendela, with_ads_on_and_no_end_stored_nothing_changes) {
    load(scene_iklan(R"("testAds": true)", penampil));
    const std::uint64_t tulisan = store.database_writes();
    step(30);
    EXPECT_EQ(store.database_writes(), tulisan);
    EXPECT_EQ(store.read_text(kunci_setelan::limit_time), "");
    EXPECT_TRUE(tampak("Canvas/tawaran"));
}

TEST_F(jendela, without_myads_the_line_keeps_its_text) {
    load(canvas_scene(penampil));
    store.write_int(kunci_setelan::ads, 1);
    step();
    EXPECT_TRUE(tampak("Canvas/jeda"));
    EXPECT_EQ(baris(), "belum");
}

} // namespace
} // namespace kr::testing
