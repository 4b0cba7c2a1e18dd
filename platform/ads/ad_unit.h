#pragma once

#include "platform/ads/ad_format.h"
#include "platform/ads/ad_request.h"
#include "platform/scene/answer.h"
#include "platform/scene/waiting_answers.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace kr {

class ad_sdk;
class object;
struct binding;
class component;

// Frame steps add up to a little less than the seconds they stand for, so the ads' timings allow that much.
inline constexpr double clock_slack = 1e-6;

// What a press on an ad's picture means.
enum class picture_action : std::uint8_t {
    click,   // the banner itself
    close,   // the close button of a full-screen ad
    visit,   // the advertiser's link of a full-screen ad: it asks the grown-up question first
    cancel,  // the grown-up question's way back to the ad
    digit_0, // a number button of the grown-up question; digit_0 + d for the digit d
};

// What banners, interstitials and the rewarded video share: a unit identifier, loading after a fixed
// delay, news of what happens on the screen, and destruction. A routine awaits a load's outcome and each
// piece of news (answer.h):
//
//     ad_load_result r = co_await interstitial->load(request);
//     ad_news n = co_await interstitial->next_news();
//
// Answers come in the SDK's step on the main loop, never from inside a call, so a routine that goes on
// from one may call the ad again. An answer dropped before it comes (its routine stopped with its
// component) is forgotten: nothing of it runs later. A destroyed ad gives no more answers, not even those
// still waiting: whoever destroys an ad stops the routines that wait for it.
class ad_unit : public std::enable_shared_from_this<ad_unit> {
  public:
    // News that comes while no routine waits for it is kept, in order, up to this many pieces (the oldest
    // go first): a banner nobody listens to keeps only its last clicks.
    static constexpr std::size_t news_kept = 8;

    ad_unit(const ad_unit&) = delete;
    ad_unit& operator=(const ad_unit&) = delete;
    virtual ~ad_unit() = default;

    // The next piece of news: at once if some came while nobody waited, else when it happens. Every
    // routine waiting when it happens gets it.
    answer<ad_news> next_news();

    std::uint64_t id() const { return id_; }
    ad_kind kind() const { return kind_; }
    const std::string& unit_id() const { return unit_id_; }
    bool destroyed() const { return destroyed_; }
    // Whether a load is under way.
    bool loading() const { return load_due_.has_value(); }

    // Takes what the ad shows off the screen at once and forgets the ad: its later calls, and the events
    // it had not raised yet, do nothing.
    void destroy();

  protected:
    ad_unit(ad_sdk& sdk, ad_kind kind, std::uint64_t id, std::string unit_id);

    void set_unit_id(std::string unit_id) { unit_id_ = std::move(unit_id); }
    // Starts a load that ends after the SDK's load delay; its answer is the outcome. The ad loaded before
    // stays loaded until then; a second load before the first has ended starts the delay again, and the
    // one outcome that follows answers both.
    answer<ad_load_result> begin_load(const ad_request& request);
    bool has_loaded_ad() const { return loaded_; }
    // A full-screen ad is used up by showing it.
    void use_up() { loaded_ = false; }

    // Tells the news in the SDK's next delivery, unless the ad is destroyed by then.
    void post(ad_happening what, ad_reward reward = {});
    double now() const;
    object& picture_root() const;
    // The click binding of a button on one of this ad's pictures.
    binding press_binding(component& button, picture_action action) const;

    // Hooks for each kind of ad.
    virtual void load_finished() {}
    virtual void advance(double) {}
    virtual void pressed(picture_action) {}
    virtual void take_down() {}

  private:
    friend class ad_sdk;

    void tell(ad_news news);
    // The SDK's step: ends a due load, then lets the ad move on (the video's progress).
    void step(double time);

    ad_sdk* sdk_ = nullptr;
    ad_kind kind_;
    std::uint64_t id_ = 0;
    std::string unit_id_;
    bool loaded_ = false;
    bool destroyed_ = false;
    std::optional<double> load_due_;
    waiting_answers<ad_load_result> load_waiting_;
    waiting_answers<ad_news> news_waiting_;
    std::deque<ad_news> news_kept_;
};

} // namespace kr
