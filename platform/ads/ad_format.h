#pragma once

#include <cstdint>
#include <string>

namespace kr {

// Where a banner sits on the screen.
enum class ad_position : std::uint8_t { top, bottom, center, top_left, top_right, bottom_left, bottom_right };

// A banner size in density-independent units (the SDK's screen is 720 of them high). The smart banner is
// as wide as the screen, and the SDK chooses its height.
struct ad_size {
    static constexpr std::int32_t full_width = -1;
    static constexpr std::int32_t auto_height = -2;

    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const ad_size&, const ad_size&) = default;
};

inline constexpr ad_size standard_banner{320, 50};
inline constexpr ad_size medium_rectangle{300, 250};
inline constexpr ad_size full_banner{468, 60};
inline constexpr ad_size leaderboard{728, 90};
inline constexpr ad_size smart_banner{ad_size::full_width, ad_size::auto_height};

// What a rewarded video pays out.
struct ad_reward {
    std::string type;
    double amount = 0.0;
};

enum class ad_kind : std::uint8_t { banner, interstitial, rewarded_video };

// How a load ended: loaded, or not with the network's message.
struct ad_load_result {
    bool ok = false;
    std::string error;
};

// What happens to an ad on the screen: it opens, a rewarded video starts and pays out, the player leaves
// the application for the advertiser, it closes.
enum class ad_happening : std::uint8_t { opening, started, rewarded, left_application, closed };

struct ad_news {
    ad_happening what = ad_happening::opening;
    // What a rewarded video paid, with `rewarded`.
    ad_reward reward;
};

} // namespace kr
