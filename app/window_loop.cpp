#include "app/window_loop.h"

#include "platform/device/device.h"
#include "platform/render/window.h"
#include "platform/scene/scene_runtime.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

namespace kr {

namespace {

using clock = std::chrono::steady_clock;

// Without vsync the loop sleeps to keep to 60 frames a second.
constexpr double self_paced_seconds = 1.0 / 60.0;
// A frame that comes late (the window was dragged, the machine was busy) moves the game on by at most this.
constexpr double longest_step = 0.1;
// A screen that has not changed for this long is at rest: until it changes again, a frame runs when input
// arrives and otherwise every `resting_step` seconds, so that an idle game costs next to nothing while a
// touch is still answered at once, and what starts by itself (a routine, a sound ending) shows within
// that time. The step stays under `longest_step`, so that the game's clock keeps to the real one.
constexpr double rest_after = 0.25;
constexpr double resting_step = 0.075;

} // namespace

int run_window_loop(scene_runtime& rt, window& win, const device& dev, const options& opts) {
    try {
        rt.load_scene_now(opts.first_scene);
        clock::time_point last = clock::now();
        clock::time_point next = last;
        double step = self_paced_seconds;
        double unchanged_for = 0.0;
        for (long shown = 0;;) {
            if (win.pump_events(rt) == window_state::closed || dev.quit_requested()) {
                return 0;
            }
            rt.step_frame(step);
            if (dev.quit_requested()) {
                return 0;
            }
            const frame_timing timing = win.show(rt);
            // A frame kept on screen while the next one's pictures are made is not counted, so that
            // --frames counts frames that were shown.
            if (timing != frame_timing::held) {
                ++shown;
            }
            if (opts.frames && shown >= *opts.frames) {
                std::string error;
                if (opts.screenshot && !win.screenshot(rt, *opts.screenshot, error)) {
                    std::cerr << "kenal-rupiah: " << error << "\n";
                    return 1;
                }
                return 0;
            }
            unchanged_for = timing == frame_timing::unchanged ? unchanged_for + step : 0.0;
            if (unchanged_for >= rest_after) {
                win.wait_for_event(resting_step);
                next = clock::now();
            } else {
                // With vsync showing the frame has waited for the display already, and this sleeps only
                // when it did not (a display that does not really wait); without it, the loop keeps to 60
                // a second.
                const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(
                    timing == frame_timing::display_paced ? win.refresh_seconds() : self_paced_seconds));
                next += period;
                if (next < clock::now() - period) {
                    // Far behind: start counting again instead of racing to catch up.
                    next = clock::now();
                }
                std::this_thread::sleep_until(next);
            }
            const clock::time_point now = clock::now();
            step = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, longest_step);
            last = now;
        }
    } catch (const scene_error& e) {
        std::cerr << e.what() << "\n";
        return 2;
    }
}

} // namespace kr
