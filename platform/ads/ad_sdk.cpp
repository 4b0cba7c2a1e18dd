#include "platform/ads/ad_sdk.h"

#include "platform/ads/ad_pictures.h"
#include "platform/scene/scene_runtime.h"

#include <algorithm>

namespace kr {

ad_sdk::ad_sdk(scene_runtime& runtime, load_outcome outcome) : runtime_(runtime), outcome_(outcome) {
    press_op_.name = "press";
    press_op_.call = [this](component&, const op_argument& argument) { pressed(argument); };
}

void ad_sdk::initialize(std::string app_id) {
    app_id_ = std::move(app_id);
    ++initialize_count_;
    picture_root();
}

rewarded_video_ad& ad_sdk::rewarded_video() {
    if (!video_) {
        video_ = std::make_shared<rewarded_video_ad>(*this, next_id_++);
        ads_.push_back(video_);
    }
    return *video_;
}

std::shared_ptr<banner_view> ad_sdk::create_banner(std::string unit_id, ad_size size, ad_position position) {
    auto made = std::make_shared<banner_view>(*this, next_id_++, std::move(unit_id), size, position);
    ads_.push_back(made);
    return made;
}

std::shared_ptr<interstitial_ad> ad_sdk::create_interstitial(std::string unit_id) {
    auto made = std::make_shared<interstitial_ad>(*this, next_id_++, std::move(unit_id));
    ads_.push_back(made);
    return made;
}

void ad_sdk::deliver() {
    prune();
    const double time = now();
    // Copy: a routine that goes on from an answer may create ads, and those start with the next step.
    for (const std::shared_ptr<ad_unit>& ad : live_ads()) {
        ad->step(time);
    }
    // Routines that go on from the news may make more (a show opens at once), so go on until none is left.
    while (!news_.empty()) {
        std::vector<std::function<void()>> batch;
        batch.swap(news_);
        for (const auto& tell : batch) {
            tell();
        }
    }
}

std::vector<std::shared_ptr<ad_unit>> ad_sdk::live_ads() const {
    std::vector<std::shared_ptr<ad_unit>> out;
    for (const auto& weak : ads_) {
        if (std::shared_ptr<ad_unit> ad = weak.lock(); ad && !ad->destroyed()) {
            out.push_back(std::move(ad));
        }
    }
    return out;
}

double ad_sdk::now() const {
    return runtime_.time();
}

void ad_sdk::record_load(ad_kind kind, const std::string& unit_id, const ad_request& request) {
    loads_.push_back({kind, unit_id, request});
}

object& ad_sdk::picture_root() {
    if (object* root = picture_root_.get()) {
        return *root;
    }
    object& root = make_picture_root(runtime_);
    picture_root_ = handle_of(root);
    return root;
}

binding ad_sdk::press_binding(component& button, std::uint64_t ad_id, picture_action action) {
    binding b;
    b.target = &button;
    b.op = &press_op_;
    b.argument.value = json_tree::array({ad_id, static_cast<int>(action)});
    return b;
}

void ad_sdk::pressed(const op_argument& argument) {
    const json_tree& v = argument.value;
    if (!v.is_array() || v.size() != 2) {
        return;
    }
    const auto id = v[0].get<std::uint64_t>();
    const auto action = static_cast<picture_action>(v[1].get<int>());
    for (const std::shared_ptr<ad_unit>& ad : live_ads()) {
        if (ad->id() == id) {
            ad->pressed(action);
        }
    }
}

void ad_sdk::prune() {
    ads_.erase(std::remove_if(ads_.begin(), ads_.end(),
                              [](const std::weak_ptr<ad_unit>& weak) {
                                  const std::shared_ptr<ad_unit> ad = weak.lock();
                                  return !ad || ad->destroyed();
                              }),
               ads_.end());
}

} // namespace kr
