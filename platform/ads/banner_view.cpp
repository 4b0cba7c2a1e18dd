#include "platform/ads/banner_view.h"

#include "platform/ads/ad_pictures.h"
#include "platform/scene/object.h"

namespace kr {

banner_view::banner_view(ad_sdk& sdk, std::uint64_t id, std::string unit_id, ad_size size,
                         ad_position position)
    : ad_unit(sdk, ad_kind::banner, id, std::move(unit_id)), size_(size), position_(position) {}

void banner_view::show() {
    shown_ = true;
    refresh();
}

void banner_view::hide() {
    shown_ = false;
    refresh();
}

bool banner_view::visible() const {
    const object* picture = picture_.get();
    return picture != nullptr && picture->active_self();
}

void banner_view::refresh() {
    if (destroyed()) {
        return;
    }
    const bool wanted = shown_ && has_loaded_ad();
    if (wanted && !picture_) {
        picture_ =
            make_banner_picture(picture_root(), size_, position_,
                                [this](component& b, picture_action a) { return press_binding(b, a); });
    }
    if (object* picture = picture_.get()) {
        picture->set_active(wanted);
    }
}

void banner_view::pressed(picture_action action) {
    if (action == picture_action::click && visible()) {
        post(ad_happening::opening);
        post(ad_happening::left_application);
        post(ad_happening::closed);
    }
}

void banner_view::take_down() {
    remove_picture(picture_);
}

} // namespace kr
