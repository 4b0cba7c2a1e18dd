// Pictures rasterised ahead on other threads: a screen appears once its pictures are made, a picture that
// cannot be drawn is reported as before and keeps nothing waiting, and scenes switched many times leave
// nothing behind.
#include "platform/device/resources.h"
#include "platform/render/raster_worker.h"
#include "platform/render/window.h"

#include "tests/platform/render/render_fixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace kr::testing {
namespace {

using namespace std::chrono_literals;

// Until `done` holds, giving the worker time between tries; false when it still does not after a minute.
template <class F> bool eventually(F&& done) {
    for (int i = 0; i < 60000; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(1ms);
    }
    return done();
}

std::string picture_scene(const std::string& picture) {
    return canvas_scene(R"({"name": "Gambar", "rect": {"size": [400, 400]},
                            "components": [{"type": "image", "sprite": ")" +
                        picture + R"("}]})");
}

class raster_ahead : public render_fixture {
  protected:
    raster_ahead() { renderer(font_chain{}).rasterise_ahead(true); }
    // Frames drawn until no picture waits.
    bool draw_until_made() {
        return eventually([&] {
            step();
            draw();
            return renderer().pictures_waiting() == 0;
        });
    }
};

TEST_F(raster_ahead, a_picture_is_left_out_until_it_is_made_then_drawn) {
    load(picture_scene("merah"));
    step();
    const draw_list& first = draw();
    EXPECT_EQ(renderer().pictures_waiting(), 1u);
    EXPECT_TRUE(is_sky(pixel(640, 360)));
    EXPECT_TRUE(std::none_of(first.commands.begin(), first.commands.end(),
                             [](const draw_command& c) { return c.texture != nullptr; }));
    ASSERT_TRUE(draw_until_made());
    EXPECT_TRUE(is_red(pixel(640, 360)));
    EXPECT_TRUE(is_sky(pixel(100, 100)));
}

TEST_F(raster_ahead, a_missing_or_broken_picture_is_reported_once_and_keeps_nothing_waiting) {
    std::ofstream(images() / "sampah.svg") << "\x89PNG bukan gambar";
    load(canvas_scene(R"({"name": "Gone", "position": [-300, 0], "rect": {"size": [100, 100]},
                          "components": [{"type": "image", "sprite": "hilang"}]},
                         {"name": "Broken", "position": [0, 200], "rect": {"size": [100, 100]},
                          "components": [{"type": "image", "sprite": "sampah"}]},
                         {"name": "Good", "rect": {"size": [100, 100]},
                          "components": [{"type": "image", "sprite": "merah"}]})"));
    ::testing::internal::CaptureStderr();
    const bool made = draw_until_made();
    step();
    draw();
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(made);
    EXPECT_NE(log.find("render: missing picture"), std::string::npos) << log;
    EXPECT_NE(log.find("hilang.svg"), std::string::npos) << log;
    EXPECT_NE(log.find("sampah.svg"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_TRUE(is_red(pixel(640, 360)));
    EXPECT_TRUE(is_dark(pixel(290, 360)));
}

TEST_F(raster_ahead, scenes_switched_every_frame_leave_only_the_last_ones_pictures) {
    // Each scene's picture at a size of its own, asked for and given up before it is shown, many times.
    for (int i = 0; i < 200; ++i) {
        load(canvas_scene(R"({"name": "Gambar", "rect": {"size": [)" + std::to_string(200 + i) +
                          R"(, 300]}, "components": [{"type": "image", "sprite": "putih"}]})"));
        step();
        draw();
    }
    load(picture_scene("merah"));
    ASSERT_TRUE(draw_until_made());
    EXPECT_TRUE(is_red(pixel(640, 360)));
    // Only what has been shown became a texture: the red picture, 400 × 400.
    EXPECT_EQ(renderer().texture_bytes(), std::size_t{400 * 400 * 4});
}

TEST(raster_worker, pictures_are_made_once_and_forgotten_ones_free_what_they_held) {
    const auto svg = std::make_shared<const std::string>(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10"/></svg>)");
    raster_worker worker(SDL_PIXELFORMAT_ARGB8888, 2);
    worker.ask("a", svg, {64, 32, 0, 0, 64, 32});
    EXPECT_TRUE(worker.asked("a"));
    std::optional<rasterised> made;
    ASSERT_TRUE(eventually([&] { return (made = worker.take("a")).has_value(); }));
    ASSERT_NE(made->surface, nullptr);
    EXPECT_EQ(made->surface->w, 64);
    EXPECT_EQ(made->surface->h, 32);
    EXPECT_EQ(made->surface->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_FALSE(worker.asked("a"));
    EXPECT_FALSE(worker.take("a").has_value());

    for (int i = 0; i < 100; ++i) {
        worker.ask(std::to_string(i), svg, {800, 800, 0, 0, 800, 800});
    }
    for (int i = 0; i < 100; i += 2) {
        worker.forget(std::to_string(i));
    }
    worker.forget_all();
    EXPECT_TRUE(eventually([&] { return worker.held() == 0; }));
    EXPECT_FALSE(worker.asked("1"));
}

// A real window (SDL's dummy video driver: it draws into memory) switching from a red scene to a white one.
class window_switch : public scene_fixture {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::filesystem::create_directories(data.path() / "assets" / "images");
        for (const auto& [name, fill] : {std::pair{"merah", "#ff0000"}, {"putih", "#ffffff"}}) {
            std::ofstream(data.path() / "assets" / "images" / (std::string(name) + ".svg"))
                << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" )"
                << R"(height="10" fill=")" << fill << R"("/></svg>)";
        }
        std::string error;
        window_settings settings{"kaca", 1280, 720, screen_mode::windowed};
        // Long enough for a slow build on a busy machine to make its pictures within it.
        settings.longest_hold_seconds = 600;
        win = window::open(settings, resources(data.path()), error);
        ASSERT_NE(win, nullptr) << error;
        for (Uint32 id = 1; id < 100 && sdl_window == nullptr; ++id) {
            SDL_Window* w = SDL_GetWindowFromID(id);
            if (w != nullptr && std::string_view(SDL_GetWindowTitle(w)) == "kaca") {
                sdl_window = w;
            }
        }
        ASSERT_NE(sdl_window, nullptr);
    }
    void TearDown() override {
        win.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    // The window's centre pixel once a frame has been shown.
    SDL_Color shown_centre() {
        step();
        win->show(rt);
        SDL_Surface* s = SDL_GetWindowSurface(sdl_window);
        const auto* row = static_cast<const Uint8*>(s->pixels) + (s->h / 2) * s->pitch;
        SDL_Color c{};
        SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[s->w / 2], s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

    temp_folder data;
    std::unique_ptr<window> win;
    SDL_Window* sdl_window = nullptr;
};

TEST_F(window_switch, the_new_scene_shows_only_once_its_pictures_are_made) {
    load(picture_scene("merah"));
    ASSERT_TRUE(eventually([&] { return is_red(shown_centre()); }));
    load(picture_scene("putih"));
    // Every frame until the switch still shows the red scene, never the new one without its picture.
    int red_frames = 0;
    SDL_Color c{};
    ASSERT_TRUE(eventually([&] {
        c = shown_centre();
        red_frames += is_red(c) ? 1 : 0;
        return !is_red(c);
    }));
    EXPECT_GE(red_frames, 1);
    EXPECT_TRUE(c.r > 240 && c.g > 240 && c.b > 240) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

// A window resting until its next event (nothing on screen changes) wakes when a picture it waits for is
// made, and shows it, however many pictures are made meanwhile: a made picture adds no second wake.
TEST_F(window_switch, a_picture_made_on_a_raster_thread_wakes_a_resting_window) {
    win->pump_events(rt);
    load(canvas_scene(R"({"name": "A", "position": [0, 0], "rect": {"size": [400, 400]},
                          "components": [{"type": "image", "sprite": "merah"}]},
                         {"name": "B", "position": [500, 0], "rect": {"size": [100, 100]},
                          "components": [{"type": "image", "sprite": "putih"}]})"));
    step();
    EXPECT_EQ(win->show(rt), frame_timing::held);
    ASSERT_TRUE(win->wait_for_event(600));
    const Uint32 wake = raster_wake_event();
    EXPECT_NE(wake, 0u);
    ASSERT_TRUE(eventually([&] { return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, wake, wake) >= 1; }));
    ASSERT_TRUE(eventually([&] { return is_red(shown_centre()); }));
    EXPECT_LE(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, wake, wake), 1);
}

} // namespace
} // namespace kr::testing
