#include "platform/ads/interstitial_ad.h"

#include "platform/ads/ad_pictures.h"

namespace kr {

interstitial_ad::interstitial_ad(ad_sdk& sdk, std::uint64_t id, std::string unit_id)
    : ad_unit(sdk, ad_kind::interstitial, id, std::move(unit_id)) {}

void interstitial_ad::show() {
    if (!is_loaded() || showing()) {
        return;
    }
    use_up();
    picture_ = keeping_question(
        picture_,
        make_full_screen_picture(picture_root(), full_screen_kind::interstitial,
                                 [this](component& b, picture_action a) { return press_binding(b, a); }));
    post(ad_happening::opening);
}

void interstitial_ad::pressed(picture_action action) {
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

void interstitial_ad::take_down() {
    remove_picture(picture_.root);
}

} // namespace kr
