#pragma once

#include "platform/scene/component.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kr {

// Requests a banner at its position in its size, when it starts (`onload`) or when its object is
// pressed, while ads are on. The banner stays hidden until a `banner_show` acts.
class banner_req : public component {
  public:
    // The names are the ones the ad manager's tables know; neither enumeration has a member for 0.
    enum class pos : std::int32_t {
        atas = 1,
        bawah = 2,
        ataskanan = 3,
        ataskiri = 4,
        bawahkanan = 5,
        bawahkiri = 6,
        tengah = 7
    };
    enum class size : std::int32_t {
        SIZE_320X50 = 1,
        SIZE_300X250 = 2,
        SIZE_468X60 = 3,
        SIZE_728X90 = 4,
        SMART_BANNER = 5
    };

    bool onload = false;
    pos posisibanner{};
    size sizebanner{};

    void start() override;
    void on_press() override;

  private:
    void minta();
};

const std::vector<std::pair<std::string, banner_req::pos>>& nama_pos();
const std::vector<std::pair<std::string, banner_req::size>>& nama_size();
// The member's name, or the value's decimal digits for a value that is no member (0, say).
std::string nama_dari(banner_req::pos p);
std::string nama_dari(banner_req::size s);

} // namespace kr
