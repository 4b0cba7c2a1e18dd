#include "app/window_loop.h"

#include "app/page_driver.h"
#include "app/page_loop.h"
#include "platform/device/device.h"
#include "platform/render/window.h"
#include "platform/scene/scene_runtime.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <iostream>

// The web game's frame loop: the browser calls step() before each repaint (requestAnimationFrame), so the
// page never blocks; each call runs one step_frame for the time since the last one and shows it.
namespace kr {

namespace {

// A frame that comes late (the tab was hidden, the phone busy) moves the game on by at most this.
constexpr double longest_step = 0.1;

struct page_frames {
    scene_runtime* runtime = nullptr;
    window* win = nullptr;
    const device* dev = nullptr;
    double last = 0.0;
    bool shown = false;
    // Set while the page holds the game (a phone held upright): nothing moves on until it lets go.
    bool held = false;
    // The frames the page has run the game for itself, not the driver.
    int stepped = 0;
};

page_frames frames;

// clang-format off
EM_JS(void, tell_page_stopped, (const char* why), {
    if (Module.onGameStopped) Module.onGameStopped(UTF8ToString(why));
});

// The page's time of its first drawn frame, for the figures (bench/web).
EM_JS(void, mark_first_frame, (), {
    performance.mark("kenal-rupiah-first-frame");
});
// clang-format on

void stop(const std::string& why) {
    emscripten_cancel_main_loop();
    page_stopped(why);
}

void step(void* arg) {
    auto& f = *static_cast<page_frames*>(arg);
    const double now = emscripten_get_now() / 1000.0;
    const double seconds = std::clamp(now - f.last, 0.0, longest_step);
    f.last = now;
    try {
        if (f.win->pump_events(*f.runtime) == window_state::closed || f.dev->quit_requested()) {
            stop("");
            return;
        }
        // Once the page's driver runs the game, frames come from its commands; the page only draws them.
        if (!page_driver_active() && !f.held) {
            f.runtime->step_frame(seconds);
            ++f.stepped;
        }
        f.win->show(*f.runtime);
        if (!f.shown) {
            f.shown = true;
            mark_first_frame();
        }
    } catch (const scene_error& e) {
        stop(e.what());
    }
}

} // namespace

void page_stopped(const std::string& why) {
    std::cerr << why << "\n";
    tell_page_stopped(why.c_str());
}

int run_window_loop(scene_runtime& rt, window& win, const device& dev, const options& opts) {
    try {
        rt.load_scene_now(opts.first_scene);
    } catch (const scene_error& e) {
        stop(e.what());
        return 2;
    }
    // The page lives as long as the game does; so does what its frames run on.
    frames = page_frames{&rt, &win, &dev, emscripten_get_now() / 1000.0, false};
    emscripten_set_main_loop_arg(&step, &frames, 0, 0);
    return 0;
}

} // namespace kr

extern "C" {

// The page holds the game (1) while it asks for the phone to be turned, and lets it go on (0) from where
// it was: the time held does not count.
EMSCRIPTEN_KEEPALIVE void kr_page_hold(int held) {
    kr::frames.held = held != 0;
    kr::frames.last = emscripten_get_now() / 1000.0;
}

EMSCRIPTEN_KEEPALIVE int kr_page_frames() {
    return kr::frames.stepped;
}
}
