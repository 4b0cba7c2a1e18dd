#include "platform/ads/rewarded_video_ad.h"

#include <cmath>

namespace kr {

rewarded_video_ad::rewarded_video_ad(ad_sdk& sdk, std::uint64_t id)
    : ad_unit(sdk, ad_kind::rewarded_video, id, "") {}

answer<ad_load_result> rewarded_video_ad::load(const ad_request& request, std::string unit_id) {
    set_unit_id(std::move(unit_id));
    return begin_load(request);
}

void rewarded_video_ad::show() {
    if (!is_loaded() || showing()) {
        return;
    }
    use_up();
    started_at_ = now();
    picture_ = keeping_question(
        picture_,
        make_full_screen_picture(picture_root(), full_screen_kind::rewarded_video,
                                 [this](component& b, picture_action a) { return press_binding(b, a); }));
    post(ad_happening::opening);
    post(ad_happening::started);
    advance(started_at_);
}

void rewarded_video_ad::advance(double time) {
    if (!showing()) {
        return;
    }
    const double played = time - started_at_;
    if (played + clock_slack >= video_seconds) {
        remove_picture(picture_.root);
        post(ad_happening::rewarded, test_reward);
        post(ad_happening::closed);
        return;
    }
    show_progress(picture_, played / video_seconds,
                  static_cast<int>(std::ceil(video_seconds - played - clock_slack)));
}

void rewarded_video_ad::pressed(picture_action action) {
    if (!showing()) {
        return;
    }
    if (action == picture_action::close) {
        remove_picture(picture_.root);
        post(ad_happening::closed);
    } else if (gate_pressed(picture_.gate, action, gate_draws_)) {
        post(ad_happening::left_application);
    }
}

} // namespace kr
