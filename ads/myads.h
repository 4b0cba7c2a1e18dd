#pragma once

#include "platform/ads/ad_format.h"
#include "platform/ads/ad_request.h"
#include "platform/scene/answer.h"
#include "platform/scene/component.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kr {

class ad_sdk;
class banner_view;
class interstitial_ad;
class rewarded_video_ad;
class reward_manager;

// The ad network's public test unit identifiers, used while `testAds` is set.
inline constexpr std::string_view unit_uji_banner = "ca-app-pub-3940256099942544/6300978111";
inline constexpr std::string_view unit_uji_interstitial = "ca-app-pub-3940256099942544/1033173712";
inline constexpr std::string_view unit_uji_video = "ca-app-pub-3940256099942544/5224354917";

// The SDK position of a banner position name ("atas", "bawahkanan", …) and the SDK size of a size name
// ("SIZE_320X50", "SMART_BANNER", …); nothing for any other text, letter case included.
std::optional<ad_position> posisi_banner(std::string_view nama);
std::optional<ad_size> ukuran_banner(std::string_view nama);

// The ad manager: the one component that talks to the advertising SDK. It sits on the object "myads",
// kept across scenes, and holds one banner, one interstitial and the SDK's rewarded video. It never reads
// the "ads" setting: the triggers that call it do. The outcome of a rewarded video goes to the
// `reward_manager` on the object "reward_manager" of the current scene, if there is one.
class myads : public component {
  public:
    std::shared_ptr<banner_view> bannerView;
    std::shared_ptr<interstitial_ad> interstitial;
    rewarded_video_ad* rewardBasedVideo = nullptr;

    std::string AndroAppId;
    std::string AndroBannerId;
    std::string AndroIntersId;
    std::string AndroVideoId;
    std::string posisibaner;
    std::string sizebaner;
    bool testAds = false;
    bool rewarded = false;
    bool ada_video = true;

    // Initialises the SDK, takes the rewarded video, requests an interstitial and a video.
    void start() override;

    // Destroys the banner held, then makes, loads and at once hides a new one at `posisibaner` in
    // `sizebaner`; none when either name is not in its table.
    void reqbanner();
    void showbanner();
    void destroybanner();
    void reqinterstitial();
    void showinterstitial();
    // Shows a loaded interstitial and writes "reward" = 1; without one it requests a new one.
    void showinterstitialreward();
    void destroyinterstitial();
    // Loads the rewarded video; then, if a video load has ever failed, reports that no video is there.
    void reqvideoreward();
    void showvideoreward();
    void set_banner_pos_size() {}

    // A fresh request for every load: test devices in test mode, the child-directed tag otherwise, and
    // the keyword "kids" in both.
    ad_request CreateAdRequest() const;

    // What the rewarded video's answers do: a failed load, its reward, its close, leaving the
    // application for the advertiser. The closed interstitial asks for the next.
    void HandleInterstitialClosed();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoRewarded(const ad_reward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();

  private:
    ad_sdk* sdk() const;
    reward_manager* penerima() const;
    std::string unit(std::string_view uji, const std::string& produksi) const;
    // The routines that await the SDK's answers; they stop with this component, and the answers they
    // wait for are forgotten with them. A new load or show stops the one of the load or show before.
    routine muat_video(answer<ad_load_result> muat);
    routine tonton_video();
    routine tonton_interstitial(std::shared_ptr<interstitial_ad> iklan);
    // Shows the loaded interstitial and watches it until it closes.
    void tampilkan_interstitial();

    routine_handle muat_video_;
    routine_handle tonton_video_;
    routine_handle tonton_interstitial_;
};

} // namespace kr
