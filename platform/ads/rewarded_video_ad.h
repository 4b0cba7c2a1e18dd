#pragma once

#include "platform/ads/ad_pictures.h"
#include "platform/ads/ad_unit.h"

#include <random>

namespace kr {

// The SDK's one rewarded video. Shown, it plays for video_seconds with a progress bar and then pays out
// (news: rewarded, then closed); closed early with its close button, it only closes. Showing uses the
// loaded video up.
class rewarded_video_ad : public ad_unit {
  public:
    static constexpr double video_seconds = 5.0;
    // What the test video pays.
    static inline const ad_reward test_reward{"coins", 10.0};

    rewarded_video_ad(ad_sdk& sdk, std::uint64_t id);

    answer<ad_load_result> load(const ad_request& request, std::string unit_id);
    bool is_loaded() const { return has_loaded_ad(); }
    // Shows the loaded video (news: opening, started); without one it does nothing.
    void show();
    bool showing() const { return static_cast<bool>(picture_.root); }

  private:
    void advance(double time) override;
    void pressed(picture_action action) override;
    void take_down() override { remove_picture(picture_.root); }

    full_screen_picture picture_;
    std::minstd_rand gate_draws_;
    double started_at_ = 0.0;
};

} // namespace kr
