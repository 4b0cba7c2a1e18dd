#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kr {

struct options {
    bool headless = false;
    std::optional<std::string> script;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> data_dir;
    int window_width = 1280;
    int window_height = 720;
    bool fullscreen = false;
    std::optional<long> frames;
    std::optional<std::string> screenshot;
    std::optional<std::string> score_url;
    bool network_off = false;
    bool ads_fail_loads = false;
    std::string first_scene = "opening";
    // Print the component catalogue and stop.
    bool catalogue = false;
    // Write the sheets of play money to this PDF and stop.
    std::optional<std::string> play_money_pdf;
    // The camera: a V4L2 device, a video file standing in for one, "none", or (unset) the first found.
    std::optional<std::string> camera;
};

struct parsed_options {
    options values;
    // Set when the game should stop at once: the text to print, and the exit status.
    std::optional<std::string> message;
    int status = 0;
};

parsed_options parse_options(int argc, const char* const* argv);
const char* usage_text();

} // namespace kr
