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
    load_waiting_.clear();
    news_waiting_.clear();
    news_kept_.clear();
    take_down();
}

answer<ad_news> ad_unit::next_news() {
    if (news_kept_.empty()) {
        return news_waiting_.add();
    }
    auto [given, source] = answer<ad_news>::pending(nullptr);
    source.deliver(news_kept_.front());
    news_kept_.pop_front();
    return std::move(given);
}

answer<ad_load_result> ad_unit::begin_load(const ad_request& request) {
    if (destroyed_) {
        return answer<ad_load_result>::pending(nullptr).first;
    }
    sdk_->record_load(kind_, unit_id_, request);
    load_due_ = now() + ad_sdk::load_seconds;
    return load_waiting_.add();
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

void ad_unit::post(ad_happening what, ad_reward reward) {
    sdk_->queue([self = shared_from_this(), news = ad_news{what, std::move(reward)}] {
        if (!self->destroyed_) {
            self->tell(news);
        }
    });
}

void ad_unit::tell(ad_news news) {
    if (!news_waiting_.empty()) {
        news_waiting_.deliver(news);
        return;
    }
    news_kept_.push_back(std::move(news));
    if (news_kept_.size() > news_kept) {
        news_kept_.pop_front();
    }
}

void ad_unit::step(double time) {
    if (destroyed_) {
        return;
    }
    if (load_due_ && time + clock_slack >= *load_due_) {
        load_due_.reset();
        loaded_ = sdk_->outcome() == load_outcome::succeed;
        load_finished();
        // Right away: a load asked for from a routine that goes on from this answer waits for its own.
        load_waiting_.deliver({loaded_, loaded_ ? "" : ad_sdk::failure_message});
        if (destroyed_) {
            return;
        }
    }
    advance(time);
}

} // namespace kr
