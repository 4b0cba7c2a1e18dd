// The ad triggers and the padlocks: which acts while ads are on and which whatever "ads" holds, when each
// acts, what banner_req hands the manager, and the padlock's picture and press area.
#include "ads/banner_destroy.h"
#include "ads/banner_req.h"
#include "ads/banner_show.h"
#include "ads/inters_destroy.h"
#include "ads/inters_req.h"
#include "ads/inters_show.h"
#include "ads/inters_showreward.h"
#include "ads/video_req.h"
#include "ads/video_show.h"
#include "core/kunci_setelan.h"
#include "platform/controls/button.h"
#include "platform/controls/graphic.h"

#include "tests/ads/iklan_fixture.h"

#include <gtest/gtest.h>

namespace kr::testing {
namespace {

// A pressable object on the canvas carrying one trigger.
std::string pemicu(std::string_view nama, std::string_view komponen, float y = 0.0f) {
    return R"({"name": ")" + std::string(nama) + R"(", "position": [0, )" + std::to_string(y) +
           R"(], "rect": {"size": [200, 80]}, "components": [{"type": "touch_area"}, )" +
           std::string(komponen) + "]}";
}

class pemicu_iklan : public iklan_fixture {
  protected:
    // The manager starts in a scene of its own and loads its interstitial and video; then `lain` comes.
    void siapkan(std::string_view lain) {
        load(scene_iklan(R"("testAds": true, "posisibaner": "bawah", "sizebaner": "SIZE_320X50")"));
        tunggu_muat();
        rt.load_scene_text("uji2", canvas_scene(lain), "uji2.json");
        step();
    }
};

TEST_F(pemicu_iklan, during_a_window_only_banner_destroy_and_video_show_act) {
    load(scene_iklan(R"("testAds": true, "posisibaner": "bawah", "sizebaner": "SIZE_320X50")"));
    tunggu_muat();
    manajer().reqbanner();
    store.write_int(kunci_setelan::ads, 1);
    const std::size_t sebelum = sdk.loads().size();
    rt.load_scene_text(
        "uji2",
        canvas_scene(R"(
        {"name": "a", "components": [
            {"type": "banner_req", "onload": true, "posisibanner": "atas", "sizebanner": "SIZE_320X50"},
            {"type": "banner_show", "onload": true}, {"type": "inters_req", "onload": true},
            {"type": "inters_show", "onload": true}, {"type": "inters_showreward", "onload": true},
            {"type": "inters_destroy", "onload": true}, {"type": "video_req", "onload": true}]},
        )" +
                     pemicu("tekan",
                            R"({"type": "banner_req", "posisibanner": "atas", "sizebanner": "SIZE_320X50"},
            {"type": "banner_show"}, {"type": "inters_req"}, {"type": "inters_show", "ondown": true},
            {"type": "inters_showreward"}, {"type": "inters_destroy"}, {"type": "video_req"})",
                            150) +
                     ", " + pemicu("video", R"({"type": "video_show"})", -150)),
        "uji2.json");
    step();
    tap("Canvas/tekan");
    myads& m = manajer();
    EXPECT_EQ(sdk.loads().size(), sebelum);
    EXPECT_EQ(m.posisibaner, "bawah");
    ASSERT_TRUE(m.bannerView);
    EXPECT_FALSE(m.bannerView->visible());
    ASSERT_TRUE(m.interstitial);
    EXPECT_TRUE(m.interstitial->is_loaded());
    EXPECT_FALSE(tampak("sdk_iklan/interstitial"));
    EXPECT_EQ(store.read_int(kunci_setelan::reward), 0);

    rt.load_scene_text(
        "uji3",
        canvas_scene(R"({"name": "b", "components": [{"type": "banner_destroy", "onload": true}]},)" +
                     pemicu("video", R"({"type": "video_show"})", -150)),
        "uji3.json");
    step();
    EXPECT_FALSE(m.bannerView);
    tap("Canvas/video");
    EXPECT_TRUE(tampak("sdk_iklan/rewarded_video"));
}

TEST_F(pemicu_iklan, banner_req_hands_over_its_names_and_the_banner_waits_for_banner_show) {
    siapkan(pemicu("minta",
                   R"({"type": "banner_req", "posisibanner": "tengah", "sizebanner": "SIZE_300X250"})", 150) +
            ", " + pemicu("tampil", R"({"type": "banner_show"})", -150));
    myads& m = manajer();
    EXPECT_FALSE(m.bannerView) << "a banner_req without onload waits for its press";
    tap("Canvas/minta");
    EXPECT_EQ(m.posisibaner, "tengah");
    EXPECT_EQ(m.sizebaner, "SIZE_300X250");
    ASSERT_TRUE(m.bannerView);
    EXPECT_EQ(m.bannerView->size(), medium_rectangle);
    EXPECT_EQ(m.bannerView->position(), ad_position::center);
    tunggu_muat();
    EXPECT_FALSE(m.bannerView->visible());
    tap("Canvas/tampil");
    EXPECT_TRUE(m.bannerView->visible());
}

TEST_F(pemicu_iklan, a_banner_req_without_its_values_hands_over_digits_and_no_banner_comes) {
    siapkan(R"({"name": "a", "components": [{"type": "banner_req", "onload": true}]})");
    EXPECT_EQ(manajer().posisibaner, "0");
    EXPECT_EQ(manajer().sizebaner, "0");
    EXPECT_FALSE(manajer().bannerView);
    EXPECT_EQ(nama_dari(static_cast<banner_req::pos>(9)), "9");
    EXPECT_EQ(nama_dari(banner_req::size::SMART_BANNER), "SMART_BANNER");
}

TEST_F(pemicu_iklan, a_looping_banner_destroy_removes_a_banner_by_the_next_frame) {
    siapkan(R"({"name": "a", "components": [{"type": "banner_destroy", "loop": true}]})");
    manajer().reqbanner();
    manajer().showbanner();
    step();
    EXPECT_FALSE(manajer().bannerView);
    tunggu_muat();
    EXPECT_FALSE(tampak("sdk_iklan/banner"));
}

struct inters_case {
    const char* flags;
    bool at_start;
    bool at_press;
    bool at_release;
};

class inters_show_saat : public pemicu_iklan, public ::testing::WithParamInterface<inters_case> {};

TEST_P(inters_show_saat, inters_show_acts_at_the_moments_its_flags_name) {
    const inters_case c = GetParam();
    siapkan(pemicu("i", R"({"type": "inters_show", )" + std::string(c.flags) + "}"));
    inters_show& t = comp<inters_show>("Canvas/i");
    // Each moment on its own, with a loaded interstitial waiting.
    auto muncul = [&](void (inters_show::*saat)()) {
        if (saat != nullptr) {
            (t.*saat)();
        }
        step();
        const bool ada = tampak("sdk_iklan/interstitial");
        if (ada) {
            tap("sdk_iklan/interstitial/tutup");
            tunggu_muat();
        }
        return ada;
    };
    EXPECT_EQ(muncul(nullptr), c.at_start);
    EXPECT_EQ(muncul(&inters_show::on_press), c.at_press);
    EXPECT_EQ(muncul(&inters_show::on_release), c.at_release);
}

INSTANTIATE_TEST_SUITE_P(
    flags, inters_show_saat,
    ::testing::Values(inters_case{R"("onload": true, "ondown": true)", true, true, false},
                      inters_case{R"("onload": false, "ondown": false)", false, false, true},
                      inters_case{R"("onload": true, "ondown": false)", true, false, false}));

TEST_F(pemicu_iklan, the_bound_operations_act_like_their_moments) {
    siapkan(pemicu("i", R"({"type": "inters_show", "onload": false, "ondown": true})") + ", " +
            R"({"name": "v", "components": [{"type": "video_show"}]},
               {"name": "b", "components": [{"type": "banner_destroy"}]})");
    comp<inters_show>("Canvas/i").show_inters();
    step();
    EXPECT_TRUE(tampak("sdk_iklan/interstitial"));
    comp<video_show>("Canvas/v").loadvideo();
    step();
    EXPECT_TRUE(tampak("sdk_iklan/rewarded_video"));
    manajer().reqbanner();
    comp<banner_destroy>("Canvas/b").destroy_banner();
    EXPECT_FALSE(manajer().bannerView);
}

TEST_F(pemicu_iklan, without_myads_every_trigger_does_nothing) {
    load(canvas_scene(R"({"name": "a", "components": [
        {"type": "banner_req", "onload": true, "posisibanner": "atas", "sizebanner": "SIZE_320X50"},
        {"type": "banner_show", "onload": true}, {"type": "banner_destroy", "onload": true, "loop": true},
        {"type": "inters_req", "onload": true}, {"type": "inters_show", "onload": true},
        {"type": "inters_showreward", "onload": true}, {"type": "inters_destroy", "onload": true},
        {"type": "video_req", "onload": true}, {"type": "video_show", "onload": true}]})"));
    step(2);
    EXPECT_TRUE(sdk.loads().empty());
}

class gembok_uji : public iklan_fixture {
  protected:
    void muat(std::string_view komponen) {
        write_scene("tujuan", canvas_scene(""));
        load(canvas_scene(R"({"name": "info", "active": false, "rect": {"size": [300, 200]}},
            {"name": "entri", "rect": {"size": [280, 120]}, "components": [{"type": "image"}, {"type": "button"}],
             "children": [{"name": "gembok", "components": [
                {"type": "sprite", "picture": "gembok", "size": [60, 60], "enabled": false},
                {"type": "touch_area", "enabled": false, "size": [280, 120]}, )" +
                          std::string(komponen) + "]}]}"));
    }
    bool terkunci() {
        const bool gambar = comp<sprite>("Canvas/entri/gembok").enabled;
        EXPECT_EQ(gambar, comp<touch_area>("Canvas/entri/gembok").enabled);
        return gambar;
    }
};

TEST_F(gembok_uji, a_padlock_shows_and_takes_presses_only_offline_while_ads_are_on) {
    muat(R"({"type": "gembok", "informasi": "Canvas/info"})");
    EXPECT_TRUE(terkunci());
    tap("Canvas/entri/gembok");
    EXPECT_TRUE(tampak("Canvas/info"));

    at("Canvas/info").set_active(false);
    perangkat.set_network_source(network_source::forced_on);
    step();
    EXPECT_FALSE(terkunci());
    tap("Canvas/entri/gembok");
    EXPECT_FALSE(tampak("Canvas/info"));

    perangkat.set_network_source(network_source::forced_off);
    step();
    EXPECT_TRUE(terkunci());
    store.write_int(kunci_setelan::ads, 1);
    step();
    EXPECT_FALSE(terkunci());
    EXPECT_TRUE(tampak("Canvas/entri/gembok")) << "the padlock's object stays active";
}

TEST_F(gembok_uji, the_second_padlock_opens_its_scene) {
    muat(R"({"type": "gembok1", "scene": "tujuan"})");
    EXPECT_TRUE(terkunci());
    press("Canvas/entri/gembok");
    EXPECT_EQ(rt.scene_name(), "tujuan");
}

} // namespace
} // namespace kr::testing
