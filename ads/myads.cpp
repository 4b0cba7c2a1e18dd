#include "ads/myads.h"

#include "ads/reward_manager.h"
#include "core/kunci_setelan.h"
#include "platform/ads/ad_sdk.h"
#include "platform/device/log.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"
#include "shell/setelan.h"

#include <array>
#include <cstdio>
#include <utility>

namespace kr {

namespace {

// Both tables are tried in this order.
constexpr std::array<std::pair<std::string_view, ad_position>, 7> tabel_posisi{{
    {"atas", ad_position::top},
    {"tengah", ad_position::center},
    {"bawah", ad_position::bottom},
    {"ataskiri", ad_position::top_left},
    {"ataskanan", ad_position::top_right},
    {"bawahkiri", ad_position::bottom_left},
    {"bawahkanan", ad_position::bottom_right},
}};

constexpr std::array<std::pair<std::string_view, ad_size>, 5> tabel_ukuran{{
    {"SIZE_320X50", standard_banner},
    {"SIZE_300X250", medium_rectangle},
    {"SIZE_468X60", full_banner},
    {"SIZE_728X90", leaderboard},
    {"SMART_BANNER", smart_banner},
}};

template <class T, std::size_t N>
std::optional<T> cari(const std::array<std::pair<std::string_view, T>, N>& tabel, std::string_view nama) {
    for (const auto& [n, nilai] : tabel) {
        if (n == nama) {
            return nilai;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<ad_position> posisi_banner(std::string_view nama) {
    return cari(tabel_posisi, nama);
}

std::optional<ad_size> ukuran_banner(std::string_view nama) {
    return cari(tabel_ukuran, nama);
}

ad_sdk* myads::sdk() const {
    return runtime().services().ads;
}

reward_manager* myads::penerima() const {
    object* o = runtime().find("reward_manager");
    return o != nullptr ? o->get<reward_manager>() : nullptr;
}

std::string myads::unit(std::string_view uji, const std::string& produksi) const {
    return testAds ? std::string(uji) : produksi;
}

void myads::start() {
    runtime().keep(owner());
    ad_sdk* s = sdk();
    if (s == nullptr) {
        log_line("ads", "no advertising SDK in this run: no ads are shown");
        return;
    }
    s->initialize(AndroAppId);
    rewardBasedVideo = &s->rewarded_video();
    reqinterstitial();
    reqvideoreward();
}

ad_request myads::CreateAdRequest() const {
    ad_request_builder builder;
    if (testAds) {
        builder.add_test_device("SIMULATOR").add_test_device("0123456789ABCDEF0123456789ABCDEF");
    } else {
        builder.tag_for_child_directed_treatment(child_directed::tagged);
    }
    builder.add_keyword("kids");
    return builder.build();
}

void myads::reqbanner() {
    ad_sdk* s = sdk();
    if (s == nullptr) {
        return;
    }
    const std::string id = unit(unit_uji_banner, AndroBannerId);
    if (bannerView) {
        bannerView->destroy();
        bannerView.reset();
    }
    const std::optional<ad_position> posisi = posisi_banner(posisibaner);
    const std::optional<ad_size> ukuran = posisi ? ukuran_banner(sizebaner) : std::nullopt;
    if (!posisi || !ukuran) {
        return;
    }
    bannerView = s->create_banner(id, *ukuran, *posisi);
    bannerView->load(CreateAdRequest());
    bannerView->hide();
}

void myads::showbanner() {
    if (bannerView) {
        bannerView->show();
    }
}

void myads::destroybanner() {
    if (bannerView) {
        bannerView->hide();
        bannerView->destroy();
        bannerView.reset();
    }
}

void myads::reqinterstitial() {
    ad_sdk* s = sdk();
    if (s == nullptr) {
        return;
    }
    const std::string id = unit(unit_uji_interstitial, AndroIntersId);
    stop_routine(tonton_interstitial_);
    if (interstitial) {
        interstitial->destroy();
    }
    interstitial = s->create_interstitial(id);
    interstitial->load(CreateAdRequest());
}

void myads::tampilkan_interstitial() {
    interstitial->show();
    stop_routine(tonton_interstitial_);
    tonton_interstitial_ = start_routine(tonton_interstitial(interstitial));
}

routine myads::tonton_interstitial(std::shared_ptr<interstitial_ad> iklan) {
    for (;;) {
        // Awaited in a statement of its own: GCC 12 loses an await inside a condition.
        const ad_news kabar = co_await iklan->next_news();
        if (kabar.what == ad_happening::closed) {
            HandleInterstitialClosed();
            co_return;
        }
    }
}

void myads::showinterstitial() {
    if (interstitial && interstitial->is_loaded()) {
        tampilkan_interstitial();
    }
}

void myads::showinterstitialreward() {
    if (interstitial && interstitial->is_loaded()) {
        tampilkan_interstitial();
        if (settings_store* s = setelan(*this)) {
            s->write_int(kunci_setelan::reward, 1);
        }
    } else {
        reqinterstitial();
    }
}

void myads::destroyinterstitial() {
    stop_routine(tonton_interstitial_);
    if (interstitial) {
        interstitial->destroy();
        interstitial.reset();
    }
}

void myads::reqvideoreward() {
    if (rewardBasedVideo != nullptr) {
        // One outcome answers both loads of a load made while one was under way: it is told once.
        stop_routine(muat_video_);
        muat_video_ = start_routine(
            muat_video(rewardBasedVideo->load(CreateAdRequest(), unit(unit_uji_video, AndroVideoId))));
    }
    if (!ada_video) {
        if (reward_manager* r = penerima()) {
            r->video_tidak_ada();
        }
    }
}

void myads::showvideoreward() {
    if (rewardBasedVideo != nullptr && rewardBasedVideo->is_loaded()) {
        rewardBasedVideo->show();
        // News that came meanwhile waits in the video for the routine that watches it now.
        stop_routine(tonton_video_);
        tonton_video_ = start_routine(tonton_video());
        return;
    }
    // The one line the game itself writes to the diagnostic log, as it stands.
    std::fputs("Reward based video ad is not ready yet\n", stderr);
    std::fflush(stderr);
}

routine myads::muat_video(answer<ad_load_result> muat) {
    const ad_load_result hasil = co_await muat;
    if (!hasil.ok) {
        HandleRewardBasedVideoFailedToLoad(hasil.error);
    }
}

routine myads::tonton_video() {
    for (;;) {
        const ad_news kabar = co_await rewardBasedVideo->next_news();
        switch (kabar.what) {
        case ad_happening::rewarded:
            HandleRewardBasedVideoRewarded(kabar.reward);
            break;
        case ad_happening::left_application:
            HandleRewardBasedVideoLeftApplication();
            break;
        case ad_happening::closed:
            HandleRewardBasedVideoClosed();
            co_return;
        case ad_happening::opening:
        case ad_happening::started:
            break;
        }
    }
}

void myads::HandleInterstitialClosed() {
    reqinterstitial();
}

void myads::HandleRewardBasedVideoFailedToLoad(const std::string&) {
    ada_video = false;
}

void myads::HandleRewardBasedVideoRewarded(const ad_reward&) {
    if (reward_manager* r = penerima()) {
        r->reward();
    }
    reqvideoreward();
    rewarded = true;
}

void myads::HandleRewardBasedVideoClosed() {
    if (!rewarded) {
        if (reward_manager* r = penerima()) {
            r->gagal();
        }
    }
    reqvideoreward();
    rewarded = false;
}

void myads::HandleRewardBasedVideoLeftApplication() {
    if (reward_manager* r = penerima()) {
        r->gagal();
    }
    reqvideoreward();
}

} // namespace kr
