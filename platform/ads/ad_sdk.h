#pragma once

#include "platform/ads/ad_format.h"
#include "platform/ads/ad_request.h"
#include "platform/ads/banner_view.h"
#include "platform/ads/interstitial_ad.h"
#include "platform/ads/rewarded_video_ad.h"
#include "platform/scene/handle.h"
#include "platform/scene/registry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kr {

class scene_runtime;
class object;

// How every load of this run ends (--ads-fail-loads: all of them fail).
enum class load_outcome : std::uint8_t { succeed, fail };

// The advertising SDK: a stand-in with the operations of a mobile ad network's SDK, which draws clearly
// marked test ads instead of fetching real ones. A load ends after load_seconds on the runtime's clock (the
// virtual one in headless runs); its outcome and the news of the ads on the screen are answers that
// routines await (ad_unit.h), given in the runtime's frame step for services, on the main loop. A real
// network's SDK would take this class's place.
class ad_sdk {
  public:
    static constexpr double load_seconds = 0.5;
    static constexpr const char* failure_message = "No fill";

    // One load as the game asked for it.
    struct load_record {
        ad_kind kind = ad_kind::banner;
        std::string unit_id;
        ad_request request;
    };

    ad_sdk(scene_runtime& runtime, load_outcome outcome);
    ad_sdk(const ad_sdk&) = delete;
    ad_sdk& operator=(const ad_sdk&) = delete;

    void initialize(std::string app_id);
    // The one rewarded video of the SDK, the same object on every call.
    rewarded_video_ad& rewarded_video();
    // An ad lasts until destroy(); drop it only after that, or its picture stays on the screen.
    std::shared_ptr<banner_view> create_banner(std::string unit_id, ad_size size, ad_position position);
    std::shared_ptr<interstitial_ad> create_interstitial(std::string unit_id);

    // The main loop's step: ends the loads that are due, moves the video on and tells the news.
    void deliver();

    // What the game has asked of the SDK so far.
    const std::string& app_id() const { return app_id_; }
    int initialize_count() const { return initialize_count_; }
    const std::vector<load_record>& loads() const { return loads_; }
    // The ads not destroyed yet: banners, interstitials and the rewarded video.
    std::vector<std::shared_ptr<ad_unit>> live_ads() const;

  private:
    friend class ad_unit;

    double now() const;
    load_outcome outcome() const { return outcome_; }
    void record_load(ad_kind kind, const std::string& unit_id, const ad_request& request);
    void queue(std::function<void()> tell) { news_.push_back(std::move(tell)); }
    object& picture_root();
    binding press_binding(component& button, std::uint64_t ad_id, picture_action action);
    void pressed(const op_argument& argument);
    void prune();

    scene_runtime& runtime_;
    load_outcome outcome_;
    std::string app_id_;
    int initialize_count_ = 0;
    std::uint64_t next_id_ = 1;
    std::shared_ptr<rewarded_video_ad> video_;
    std::vector<std::weak_ptr<ad_unit>> ads_;
    std::vector<std::function<void()>> news_;
    std::vector<load_record> loads_;
    handle<object> picture_root_;
    // The operation that the pictures' buttons call, with the ad and the action as the argument.
    op_desc press_op_;
};

} // namespace kr
