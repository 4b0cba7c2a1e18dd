// The ad manager over the SDK stand-in: the request form and unit identifiers of each mode, the banner's
// life, the interstitial's show rules, and the outcomes of a rewarded video.
#include "ads/myads.h"
#include "core/kunci_setelan.h"
#include "platform/controls/label.h"

#include "tests/ads/iklan_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <regex>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;

struct mode_case {
    bool test_ads;
    std::string banner;
    std::string interstitial;
    std::string video;
    std::vector<std::string> test_devices;
    child_directed treatment;
};

class mode_iklan : public iklan_fixture, public ::testing::WithParamInterface<mode_case> {};

TEST_P(mode_iklan, every_request_has_the_form_and_the_unit_of_its_mode) {
    const mode_case c = GetParam();
    load(scene_iklan(std::string(R"("posisibaner": "bawah", "sizebaner": "SIZE_320X50", "testAds": )") +
                     (c.test_ads ? "true" : "false")));
    manajer().reqbanner();
    EXPECT_EQ(sdk.app_id(), "app-produksi");
    EXPECT_EQ(sdk.initialize_count(), 1);
    ASSERT_EQ(sdk.loads().size(), 3u);
    EXPECT_EQ(sdk.loads()[0].kind, ad_kind::interstitial);
    EXPECT_EQ(sdk.loads()[0].unit_id, c.interstitial);
    EXPECT_EQ(sdk.loads()[1].kind, ad_kind::rewarded_video);
    EXPECT_EQ(sdk.loads()[1].unit_id, c.video);
    EXPECT_EQ(sdk.loads()[2].kind, ad_kind::banner);
    EXPECT_EQ(sdk.loads()[2].unit_id, c.banner);
    for (const auto& l : sdk.loads()) {
        EXPECT_EQ(l.request.test_devices, c.test_devices);
        EXPECT_EQ(l.request.treatment, c.treatment);
        EXPECT_THAT(l.request.keywords, ElementsAre("kids"));
    }
}

INSTANTIATE_TEST_SUITE_P(modes, mode_iklan,
                         ::testing::Values(mode_case{true,
                                                     std::string(unit_uji_banner),
                                                     std::string(unit_uji_interstitial),
                                                     std::string(unit_uji_video),
                                                     {"SIMULATOR", "0123456789ABCDEF0123456789ABCDEF"},
                                                     child_directed::unspecified},
                                           mode_case{false,
                                                     "banner-produksi",
                                                     "inters-produksi",
                                                     "video-produksi",
                                                     {},
                                                     child_directed::tagged}));

TEST(tabel_banner, names_match_exactly_and_in_letter_case) {
    EXPECT_EQ(posisi_banner("atas"), ad_position::top);
    EXPECT_EQ(posisi_banner("tengah"), ad_position::center);
    EXPECT_EQ(posisi_banner("bawahkanan"), ad_position::bottom_right);
    EXPECT_EQ(posisi_banner("Atas"), std::nullopt);
    EXPECT_EQ(posisi_banner("atas "), std::nullopt);
    EXPECT_EQ(ukuran_banner("SIZE_728X90"), leaderboard);
    EXPECT_EQ(ukuran_banner("SMART_BANNER"), smart_banner);
    EXPECT_EQ(ukuran_banner("size_320x50"), std::nullopt);
}

TEST_F(iklan_fixture, the_manager_takes_the_sdks_one_rewarded_video) {
    load(scene_iklan());
    EXPECT_EQ(manajer().rewardBasedVideo, &sdk.rewarded_video());
}

TEST_F(iklan_fixture, answers_that_come_after_the_manager_is_gone_do_nothing) {
    for (const bool gagal : {false, true}) {
        SCOPED_TRACE(gagal ? "a failed load" : "a reward and a close");
        if (gagal) {
            pakai_sdk_gagal();
        }
        load(scene_iklan());
        if (!gagal) {
            tunggu_muat();
            manajer().showvideoreward();
        }
        const int muatan_sebelum = muatan(ad_kind::rewarded_video);
        rt.destroy(at("myads"));
        step();
        ASSERT_EQ(rt.find_path("myads"), nullptr);
        // The load's outcome, or the video's reward and close, come now, to nobody.
        wait_seconds(rewarded_video_ad::video_seconds);
        EXPECT_FALSE(tampak("sdk_iklan/rewarded_video"));
        EXPECT_FALSE(tampak("Canvas/hadiah"));
        EXPECT_FALSE(tampak("Canvas/gagal"));
        EXPECT_FALSE(tampak("Canvas/tidak_ada"));
        EXPECT_EQ(muatan(ad_kind::rewarded_video), muatan_sebelum) << "no load from a manager that is gone";
        EXPECT_EQ(store.read_int(kunci_setelan::ads), 0);
    }
}

TEST_F(iklan_fixture, a_requested_banner_stays_hidden_until_shown_and_a_second_request_replaces_it) {
    load(scene_iklan(R"("testAds": true, "posisibaner": "bawah", "sizebaner": "SIZE_320X50")"));
    myads& m = manajer();
    m.reqbanner();
    tunggu_muat();
    ASSERT_TRUE(m.bannerView);
    EXPECT_FALSE(m.bannerView->visible());
    m.showbanner();
    EXPECT_TRUE(m.bannerView->visible());
    m.reqbanner();
    EXPECT_EQ(sdk.live_ads().size(), 3u) << "the interstitial, the video and one banner";
    tunggu_muat();
    EXPECT_FALSE(m.bannerView->visible());

    // A name outside the table: the banner held goes, and none comes.
    m.posisibaner = "Bawah";
    m.reqbanner();
    EXPECT_FALSE(m.bannerView);
    EXPECT_EQ(sdk.live_ads().size(), 2u);
    m.showbanner();
    m.destroybanner();
    EXPECT_EQ(muatan(ad_kind::banner), 2);
}

TEST_F(iklan_fixture, an_interstitial_shows_only_once_loaded_and_the_reward_form_requests_again) {
    load(scene_iklan());
    myads& m = manajer();
    m.showinterstitial();
    EXPECT_EQ(muatan(ad_kind::interstitial), 1) << "a show before the load asks for nothing new";
    m.showinterstitialreward();
    EXPECT_EQ(muatan(ad_kind::interstitial), 2);
    EXPECT_EQ(store.read_int(kunci_setelan::reward), 0);
    tunggu_muat();
    m.showinterstitialreward();
    step();
    EXPECT_TRUE(tampak("sdk_iklan/interstitial"));
    EXPECT_EQ(store.read_int(kunci_setelan::reward), 1);

    // Closing it requests the next one.
    tap("sdk_iklan/interstitial/tutup");
    EXPECT_EQ(muatan(ad_kind::interstitial), 3);
    tunggu_muat();
    EXPECT_TRUE(m.interstitial->is_loaded());
    m.destroyinterstitial();
    EXPECT_FALSE(m.interstitial);
    m.showinterstitial();
    step();
    EXPECT_FALSE(tampak("sdk_iklan/interstitial"));
}

TEST_F(iklan_fixture, a_video_watched_to_the_end_rewards_once_and_loads_twice) {
    load(scene_iklan());
    tunggu_muat();
    myads& m = manajer();
    m.showvideoreward();
    step();
    // Asked again while it plays: the video goes on, and its news still reaches the manager once.
    m.showvideoreward();
    wait_seconds(rewarded_video_ad::video_seconds);
    EXPECT_TRUE(tampak("Canvas/hadiah"));
    EXPECT_FALSE(tampak("Canvas/gagal"));
    EXPECT_FALSE(tampak("Canvas/tidak_ada"));
    EXPECT_EQ(muatan(ad_kind::rewarded_video), 3);
    EXPECT_FALSE(m.rewarded);
}

TEST_F(iklan_fixture, a_video_closed_early_fails_once_and_loads_once) {
    load(scene_iklan());
    tunggu_muat();
    manajer().showvideoreward();
    wait_seconds(2.0);
    tap("sdk_iklan/rewarded_video/tutup");
    EXPECT_TRUE(tampak("Canvas/gagal"));
    EXPECT_FALSE(tampak("Canvas/hadiah"));
    EXPECT_EQ(muatan(ad_kind::rewarded_video), 2);
    EXPECT_EQ(store.read_int(kunci_setelan::ads), 0);
}

TEST_F(iklan_fixture, leaving_the_application_from_the_video_fails_without_touching_rewarded) {
    load(scene_iklan());
    tunggu_muat();
    myads& m = manajer();
    m.showvideoreward();
    step();
    m.rewarded = true;
    tap("sdk_iklan/rewarded_video/visit");
    EXPECT_FALSE(tampak("Canvas/gagal")) << "the link asks a grown-up first";
    // The grown-up's answer on the number buttons lets the link leave the application.
    std::smatch m_soal;
    const std::string soal = comp<label>("sdk_iklan/rewarded_video/gerbang/kartu/soal").text;
    ASSERT_TRUE(std::regex_match(soal, m_soal, std::regex("Berapa ([6-9]) \u00D7 ([6-9])\\?"))) << soal;
    for (char c : std::to_string(std::stoi(m_soal[1]) * std::stoi(m_soal[2]))) {
        tap("sdk_iklan/rewarded_video/gerbang/kartu/angka_" + std::string(1, c));
    }
    EXPECT_TRUE(tampak("Canvas/gagal"));
    EXPECT_EQ(muatan(ad_kind::rewarded_video), 2);
    EXPECT_TRUE(m.rewarded);
}

TEST_F(iklan_fixture, a_video_that_is_not_ready_writes_the_one_diagnostic_line) {
    load(scene_iklan());
    ::testing::internal::CaptureStderr();
    manajer().showvideoreward();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Reward based video ad is not ready yet\n");
    step();
    EXPECT_FALSE(tampak("sdk_iklan/rewarded_video"));
}

TEST_F(iklan_fixture, after_one_failed_video_load_every_request_reports_no_video) {
    pakai_sdk_gagal();
    load(scene_iklan());
    myads& m = manajer();
    EXPECT_TRUE(m.ada_video) << "the first request does not wait for its load";
    EXPECT_FALSE(tampak("Canvas/tidak_ada"));
    tunggu_muat();
    EXPECT_FALSE(m.ada_video);
    m.reqvideoreward();
    EXPECT_TRUE(tampak("Canvas/tidak_ada"));
}

TEST_F(iklan_fixture, once_a_load_failed_even_a_watched_video_ends_with_the_no_video_object) {
    load(scene_iklan());
    tunggu_muat();
    myads& m = manajer();
    m.HandleRewardBasedVideoFailedToLoad(ad_sdk::failure_message);
    m.showvideoreward();
    wait_seconds(rewarded_video_ad::video_seconds);
    EXPECT_TRUE(tampak("Canvas/hadiah"));
    EXPECT_TRUE(tampak("Canvas/tidak_ada"));
    EXPECT_FALSE(tampak("Canvas/gagal"));
}

TEST_F(iklan_fixture, without_a_reward_manager_the_outcome_is_skipped_and_the_loads_still_run) {
    load(canvas_scene("", R"({"name": "myads", "persistent": true,
                             "components": [{"type": "myads", "testAds": true}]})"));
    tunggu_muat();
    manajer().showvideoreward();
    wait_seconds(rewarded_video_ad::video_seconds);
    EXPECT_EQ(muatan(ad_kind::rewarded_video), 3);
    EXPECT_EQ(store.read_int(kunci_setelan::ads), 0);
}

TEST(myads_tanpa_sdk, a_run_without_the_sdk_shows_no_ads_and_fails_nothing) {
    temp_folder folder;
    registry types;
    register_test_types(types);
    register_ads(types);
    scene_runtime rt{types, folder.path()};
    rt.load_scene_text("uji", canvas_scene("", R"({"name": "myads", "persistent": true,
                             "components": [{"type": "myads", "posisibaner": "atas", "sizebaner": "SIZE_320X50"}]})"),
                       "uji.json");
    ::testing::internal::CaptureStderr();
    rt.step_frame(1.0 / 60.0);
    myads& m = *rt.find_path("myads")->get<myads>();
    m.reqbanner();
    m.reqinterstitial();
    m.showinterstitialreward();
    m.reqvideoreward();
    EXPECT_FALSE(m.bannerView);
    EXPECT_FALSE(m.interstitial);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                ::testing::HasSubstr("ads: no advertising SDK in this run"));
}

} // namespace
} // namespace kr::testing
