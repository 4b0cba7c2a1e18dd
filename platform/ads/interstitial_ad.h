#pragma once

#include "platform/ads/ad_pictures.h"
#include "platform/ads/ad_unit.h"

#include <random>

namespace kr {

// A full-screen ad over everything, taking every press, until its close button is pressed. Showing it uses
// it up: it has to be loaded again before it can show again.
class interstitial_ad : public ad_unit {
  public:
    interstitial_ad(ad_sdk& sdk, std::uint64_t id, std::string unit_id);

    answer<ad_load_result> load(const ad_request& request) { return begin_load(request); }
    bool is_loaded() const { return has_loaded_ad() && !destroyed(); }
    // Shows the loaded ad (news: opening); without one it does nothing.
    void show();
    bool showing() const { return static_cast<bool>(picture_.root); }

  private:
    void pressed(picture_action action) override;
    void take_down() override;

    full_screen_picture picture_;
    std::minstd_rand gate_draws_;
};

} // namespace kr
