#pragma once

#include "platform/scene/component.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace kr {

// The countdown of the ad-free window, beside the ad manager on "myads", so it runs in every scene. Each
// frame it reads the window's end from "limit_time" and writes the time left into its fields; once less
// than a second is left it writes "ads" = 0. A missing or unreadable end changes nothing.
class timer_ads_remover : public component {
  public:
    // The end minus the current UTC time; negative once the end has passed.
    std::chrono::milliseconds timer{0};
    // The hours, minutes and seconds parts of `timer`, each with a "0" in front when below 10.
    std::string hours = "00";
    std::string minutes = "00";
    std::string second = "00";

    void update() override;
    // The days part of `timer`, truncated toward zero.
    std::int64_t hari() const;
};

} // namespace kr
