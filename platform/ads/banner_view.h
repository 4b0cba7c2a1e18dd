#pragma once

#include "platform/ads/ad_unit.h"
#include "platform/scene/handle.h"

namespace kr {

// A banner: a strip of the given size at the given place of the screen, over everything else. It shows
// once it has loaded and while show() holds (hide() takes it away again); a tap on it opens the advertiser
// (the news: opening, leaving the application, and closed when the player is back).
class banner_view : public ad_unit {
  public:
    banner_view(ad_sdk& sdk, std::uint64_t id, std::string unit_id, ad_size size, ad_position position);

    answer<ad_load_result> load(const ad_request& request) { return begin_load(request); }
    void show();
    void hide();

    ad_size size() const { return size_; }
    ad_position position() const { return position_; }
    bool visible() const;

  private:
    void load_finished() override { refresh(); }
    void pressed(picture_action action) override;
    void take_down() override;
    void refresh();

    ad_size size_;
    ad_position position_;
    bool shown_ = false;
    handle<object> picture_;
};

} // namespace kr
