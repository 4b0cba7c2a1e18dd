#include "app/options.h"

#include <charconv>
#include <string_view>

namespace kr {

namespace {

template <class T> bool parse_whole(std::string_view s, T& out) {
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && ptr == s.data() + s.size();
}

bool parse_size(std::string_view s, int& w, int& h) {
    const std::size_t x = s.find('x');
    return x != std::string_view::npos && parse_whole(s.substr(0, x), w) && parse_whole(s.substr(x + 1), h) &&
           w >= 160 && h >= 120 && w <= 16384 && h <= 16384;
}

} // namespace

const char* usage_text() {
    return "Usage: kenal-rupiah [options]\n"
           "  --headless              run without a window, on a virtual clock\n"
           "  --script FILE           run a test-driver script (FILE - reads standard input); needs "
           "--headless\n"
           "  --seed N                seed of the random source (default: the clock)\n"
           "  --data-dir DIR          folder of the settings store and the local score table\n"
           "  --window WxH            window size (default 1280x720)\n"
           "  --fullscreen            start in full screen (F11 toggles)\n"
           "  --frames N              stop after N frames\n"
           "  --screenshot FILE       save the last frame as PNG before stopping (with --frames)\n"
           "  --score-url URL         score server address (or KENAL_RUPIAH_SCORE_URL)\n"
           "  --network off           behave as if no network were reachable\n"
           "  --ads-fail-loads        every test ad fails to load\n"
           "  --scene NAME            the first scene (default opening)\n"
           "  --catalogue             print every component type: its header, fields and operations\n"
           "  --cetak-uang FILE.pdf   write A4 sheets of play money to print, cut out and show the camera\n"
           "  --camera DEV|FILE|none  the camera (default: the first found); an MJPG AVI stands in for one\n"
           "  --help                  this text\n";
}

parsed_options parse_options(int argc, const char* const* argv) {
    parsed_options result;
    options& o = result.values;
    auto fail = [&result](const std::string& why) {
        result.message = "kenal-rupiah: " + why + "\n" + usage_text();
        result.status = 2;
        return result;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            result.message = usage_text();
            return result;
        } else if (arg == "--catalogue") {
            o.catalogue = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--fullscreen") {
            o.fullscreen = true;
        } else if (arg == "--ads-fail-loads") {
            o.ads_fail_loads = true;
        } else if (arg == "--script") {
            if (!value(v)) {
                return fail("--script needs a file");
            }
            o.script = std::string(v);
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v) || !parse_whole(v, seed)) {
                return fail("--seed needs a whole number");
            }
            o.seed = seed;
        } else if (arg == "--data-dir") {
            if (!value(v) || v.empty()) {
                return fail("--data-dir needs a folder");
            }
            o.data_dir = std::string(v);
        } else if (arg == "--window") {
            if (!value(v) || !parse_size(v, o.window_width, o.window_height)) {
                return fail("--window needs a size such as 1280x720");
            }
        } else if (arg == "--frames") {
            long n = 0;
            if (!value(v) || !parse_whole(v, n) || n < 1) {
                return fail("--frames needs a whole number of at least 1");
            }
            o.frames = n;
        } else if (arg == "--screenshot") {
            if (!value(v) || v.empty()) {
                return fail("--screenshot needs a file");
            }
            o.screenshot = std::string(v);
        } else if (arg == "--score-url") {
            if (!value(v) || v.empty()) {
                return fail("--score-url needs an address");
            }
            o.score_url = std::string(v);
        } else if (arg == "--network") {
            if (!value(v) || (v != "off" && v != "on")) {
                return fail("--network takes off or on");
            }
            o.network_off = v == "off";
        } else if (arg == "--cetak-uang") {
            if (!value(v) || v.empty()) {
                return fail("--cetak-uang needs a PDF file");
            }
            o.play_money_pdf = std::string(v);
        } else if (arg == "--camera") {
            if (!value(v) || v.empty()) {
                return fail("--camera needs a device, a video file or none");
            }
            o.camera = std::string(v);
        } else if (arg == "--scene") {
            if (!value(v) || v.empty()) {
                return fail("--scene needs a scene name");
            }
            o.first_scene = std::string(v);
        } else {
            return fail("unknown option " + std::string(arg));
        }
    }
    if (o.script && !o.headless) {
        return fail("--script runs with --headless");
    }
    return result;
}

} // namespace kr
