#include "platform/ads/ad_unit.h"

#include "platform/ads/ad_sdk.h"

namespace kr {

ad_unit::ad_unit(ad_sdk& sdk, ad_kind kind, std::uint64_t id, std::string unit_id)
    : sdk_(&sdk), kind_(kind), id_(id), unit_id_(std::move(unit_id)) {}

void ad_unit::destroy() {
    if (destroyed_) {
        return;
    }
    destroyed_ = true;
    load_due_.reset();
    loaded_ = false;
    take_down();
}

void ad_unit::begin_load(const ad_request& request) {
    if (destroyed_) {
        return;
    }
    sdk_->record_load(kind_, unit_id_, request);
    load_due_ = now() + ad_sdk::load_seconds;
}

double ad_unit::now() const {
    return sdk_->now();
}

object& ad_unit::picture_root() const {
    return sdk_->picture_root();
}

binding ad_unit::press_binding(component& button, picture_action action) const {
    return sdk_->press_binding(button, id_, action);
}

void ad_unit::post_raise(std::function<void()> raise) {
    sdk_->queue(std::move(raise));
}

void ad_unit::step(double time) {
    if (destroyed_) {
        return;
    }
    if (load_due_ && time + clock_slack >= *load_due_) {
        load_due_.reset();
        if (sdk_->outcome() == load_outcome::succeed) {
            loaded_ = true;
            post(on_loaded);
        } else {
            loaded_ = false;
            post(on_failed_to_load, std::string(ad_sdk::failure_message));
        }
        load_finished();
    }
    advance(time);
}

} // namespace kr
