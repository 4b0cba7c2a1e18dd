// One frame of the main menu (and of the currency list) at 1280 × 720 on SDL's software renderer, as the
// window draws it: the scene walked into a list of drawing commands (pictures and texts from the caches) and
// the list drawn.
#include "app/game.h"
#include "platform/render/font_finder.h"
#include "platform/render/scene_renderer.h"

#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <string_view>

namespace kr {
namespace {

constexpr double frame_seconds = 1.0 / 60.0;

options menu_options(const testing::temp_folder& data) {
    options o;
    o.headless = true;
    o.seed = 1;
    o.data_dir = data.path().string();
    return o;
}

enum class first_run_panel : std::uint8_t { shown, closed };

// The whole game on a fresh data folder, showing the menu (or another scene) after its first half second:
// the menu with the panel that greets a first run over it, or after the player has closed that panel.
class menu {
  public:
    explicit menu(first_run_panel panel = first_run_panel::closed, const char* scene = "main")
        : game_(menu_options(data_), KR_BINARY_DIR "/kenal-rupiah") {
        scene_runtime& rt = game_.runtime();
        rt.load_scene_now(scene);
        steps(30);
        if (panel == first_run_panel::closed && std::string_view(scene) == "main") {
            const auto button = rt.screen_rect(*rt.find("tombol_main"));
            const float x = button->x + button->width * 0.5f;
            const float y = button->y + button->height * 0.5f;
            rt.queue_pointer({pointer_action::down, x, y});
            steps(1);
            rt.queue_pointer({pointer_action::up, x, y});
            steps(30);
        }
        target_.reset(SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer_.reset(SDL_CreateSoftwareRenderer(target_.get()));
        fonts_ = find_fonts(font_folders(std::filesystem::path(KR_SOURCE_DIR) / "assets" / "fonts"));
    }
    ~menu() { scene_.reset(); }

    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            game_.runtime().step_frame(frame_seconds);
        }
    }
    scene_runtime& rt() { return game_.runtime(); }
    SDL_Surface* target() { return target_.get(); }
    scene_renderer& fresh_renderer() {
        scene_ = std::make_unique<scene_renderer>(renderer_.get(), images(), fonts_);
        return *scene_;
    }
    scene_renderer& renderer() { return scene_ ? *scene_ : fresh_renderer(); }

  private:
    static std::filesystem::path images() {
        return std::filesystem::path(KR_SOURCE_DIR) / "assets" / "images";
    }

    testing::temp_folder data_;
    game game_;
    surface_ptr target_;
    renderer_ptr renderer_;
    font_chain fonts_;
    std::unique_ptr<scene_renderer> scene_;
};

// Steady frames: everything on screen is cached.
void steady_frames(benchmark::State& state, menu& m) {
    scene_renderer& r = m.renderer();
    r.collect(m.rt());
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.collect(m.rt()).commands.data());
        r.draw(m.target());
    }
    state.counters["commands"] = static_cast<double>(r.collect(m.rt()).commands.size());
    state.counters["texture_MB"] = static_cast<double>(r.texture_bytes()) / (1 << 20);
}

// Argument 1: the first-run panel is over the menu.
void menu_frame(benchmark::State& state) {
    menu m(state.range(0) == 1 ? first_run_panel::shown : first_run_panel::closed);
    steady_frames(state, m);
}

// The game's whole frame: the frame step of the scene, then the drawing.
void menu_step_and_frame(benchmark::State& state) {
    menu m;
    scene_renderer& r = m.renderer();
    r.collect(m.rt());
    for (auto _ : state) {
        m.rt().step_frame(frame_seconds);
        r.collect(m.rt());
        r.draw(m.target());
    }
}

// What an idle window does each frame: walk the scene and find the list unchanged, drawing nothing.
void menu_unchanged_check(benchmark::State& state) {
    menu m;
    scene_renderer& r = m.renderer();
    draw_list shown = r.collect(m.rt());
    for (auto _ : state) {
        benchmark::DoNotOptimize(r.collect(m.rt()) == shown);
    }
}

// The first frame, with empty caches: every picture rasterised and every text rendered.
void menu_first_frame(benchmark::State& state) {
    menu m;
    for (auto _ : state) {
        scene_renderer& r = m.fresh_renderer();
        r.collect(m.rt());
        r.draw(m.target());
    }
}

// The currency list as it opens (its first rows, with the signs of several fonts further down): a steady
// frame, and the first frame with empty caches.
void currency_list_frame(benchmark::State& state) {
    menu m(first_run_panel::closed, "mata_uang");
    steady_frames(state, m);
}

void currency_list_first_frame(benchmark::State& state) {
    menu m(first_run_panel::closed, "mata_uang");
    for (auto _ : state) {
        scene_renderer& r = m.fresh_renderer();
        r.collect(m.rt());
        r.draw(m.target());
    }
}

BENCHMARK(menu_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(menu_step_and_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(menu_unchanged_check)->Unit(benchmark::kMicrosecond);
BENCHMARK(menu_first_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(currency_list_frame)->Unit(benchmark::kMillisecond);
BENCHMARK(currency_list_first_frame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kr
