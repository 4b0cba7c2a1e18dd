// Frame times across scene switches in the game's real window: from the menu into each game and back, then
// the learning pages, the currency list, the high scores and the video, each shown for a second and a half
// on the real clock. Every frame's time (from the start of one pass of the loop to the start of the next, as
// the window loop paces it) is kept, and each switch prints its worst frame, its median frame, and the
// longest scene step and drawing (collecting, rasterising, showing) among its frames.
// usage: switch_bench WIDTHxHEIGHT   (under a display: xvfb-run, see switch_side_by_side.sh)
#include "app/game.h"
#include "platform/render/window.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

constexpr double frame_seconds = 1.0 / 60.0;
constexpr int frames_per_scene = 90;

double milliseconds(clock_type::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Every frame's time, and the longest scene step and drawing among them.
struct frames {
    std::vector<double> whole;
    double step = 0;
    double show = 0;
};

const char* const route[] = {"kuis",   "main", "tukar_uang", "main", "ar_blanja",       "main",
                             "materi", "main", "mata_uang",  "main", "nilai_tertinggi", "main",
                             "video",  "main"};

} // namespace

int main(int argc, char** argv) {
    int width = 1280;
    int height = 720;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "usage: switch_bench WIDTHxHEIGHT\n");
        return 2;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("switch_bench_" + std::to_string(::getpid()));
    kr::options opts;
    opts.seed = 1;
    opts.data_dir = data.string();
    opts.window_width = width;
    opts.window_height = height;
    int status = 0;
    {
        kr::game game(opts, KR_BINARY_DIR "/kenal-rupiah");
        kr::scene_runtime& rt = game.runtime();
        std::string error;
        const auto win = kr::window::open({"switch_bench", width, height, kr::screen_mode::windowed},
                                          *rt.services().assets, error);
        if (!win) {
            std::fprintf(stderr, "switch_bench: no window: %s\n", error.c_str());
            return 2;
        }
        clock_type::time_point last = clock_type::now();
        clock_type::time_point next = last;
        // The frame times of one scene, shown from the frame that opens it on.
        auto run_scene = [&](const char* name) {
            rt.load_scene(name);
            frames times;
            for (int i = 0; i < frames_per_scene; ++i) {
                const clock_type::time_point begin = clock_type::now();
                win->pump_events(rt);
                rt.step_frame(frame_seconds);
                const clock_type::time_point stepped = clock_type::now();
                win->show(rt);
                times.step = std::max(times.step, milliseconds(stepped - begin));
                times.show = std::max(times.show, milliseconds(clock_type::now() - stepped));
                next += std::chrono::duration_cast<clock_type::duration>(
                    std::chrono::duration<double>(frame_seconds));
                std::this_thread::sleep_until(next);
                const clock_type::time_point now = clock_type::now();
                times.whole.push_back(milliseconds(now - last));
                if (now > next) {
                    next = now;
                }
                last = now;
            }
            return times;
        };
        rt.load_scene_now("main");
        run_scene("main");
        std::printf("%-16s -> %-16s %9s %9s %9s %9s\n", "from", "to", "worst_ms", "median_ms", "step_ms",
                    "show_ms");
        const char* from = "main";
        for (const char* to : route) {
            frames times = run_scene(to);
            if (rt.scene_name() != to) {
                std::fprintf(stderr, "switch_bench: scene %s did not open\n", to);
                status = 1;
            }
            std::vector<double>& w = times.whole;
            const double worst = *std::max_element(w.begin(), w.end());
            std::nth_element(w.begin(), w.begin() + w.size() / 2, w.end());
            std::printf("%-16s -> %-16s %9.1f %9.1f %9.1f %9.1f\n", from, to, worst, w[w.size() / 2],
                        times.step, times.show);
            from = to;
        }
    }
    std::filesystem::remove_all(data);
    return status;
}
