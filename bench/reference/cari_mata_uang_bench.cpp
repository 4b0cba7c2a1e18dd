// The currency list of the real scene "mata_uang" over a currency file of many lines: loading the scene
// until its rows are built, typing one letter into its search (the field's change calls `search`), and the
// whole frame in which a typed letter arrives, layout included.
#include "app/register_components.h"
#include "platform/controls/label.h"
#include "platform/controls/layout.h"
#include "platform/device/resources.h"
#include "platform/render/font_finder.h"
#include "platform/render/scene_renderer.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"

#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace kr {
namespace {

constexpr double frame = 1.0 / 60.0;

// A currency file of `lines` lines in a folder of its own, and the real scenes to load over it.
class berkas_panjang {
  public:
    explicit berkas_panjang(int lines) : lines_(lines) {
        const std::filesystem::path text = folder_.path() / "assets" / "text";
        std::filesystem::create_directories(text);
        std::ofstream file(text / "mata_uang.txt", std::ios::binary);
        for (int i = 0; i < lines; ++i) {
            file << (i > 0 ? "\n" : "") << "Negeri Nomor " << i << ";Uang Negeri " << i << ";K" << (i % 26)
                 << ";$";
        }
        file.close();
        assets_ = std::make_unique<resources>(folder_.path());
        register_components(types_);
    }
    int lines() const { return lines_; }

    // A runtime of its own with the list loaded and its rows built.
    std::unique_ptr<scene_runtime> load() const {
        auto rt = std::make_unique<scene_runtime>(types_, std::filesystem::path(KR_SOURCE_DIR) / "scenes");
        rt->services().assets = assets_.get();
        rt->load_scene_now("mata_uang");
        rt->step_frame(frame);
        return rt;
    }

  private:
    int lines_;
    testing::temp_folder folder_;
    registry types_;
    std::unique_ptr<resources> assets_;
};

std::size_t row_count(const scene_runtime& rt) {
    return rt.find_path("Canvas/papan/daftar/isi")->child_count();
}

// The list loaded once, with its search field.
class daftar_panjang {
  public:
    explicit daftar_panjang(int lines) : file_(lines), runtime_(file_.load()) {
        if (row_count(*runtime_) != static_cast<std::size_t>(lines)) {
            throw std::runtime_error("the list does not hold a row for every line");
        }
        field_ = runtime_->find_path("Canvas/pencarian/kolom")->get<input_field>();
    }
    scene_runtime& runtime() { return *runtime_; }
    input_field& field() { return *field_; }

  private:
    berkas_panjang file_;
    std::unique_ptr<scene_runtime> runtime_;
    input_field* field_ = nullptr;
};

// Loading the scene and building one row per line, for files of 1,000 to 16,000 lines: the time should
// grow no faster than the file.
void load_list(benchmark::State& state) {
    const berkas_panjang file(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::unique_ptr<scene_runtime> rt = file.load();
        state.PauseTiming();
        if (row_count(*rt) != static_cast<std::size_t>(file.lines())) {
            state.SkipWithError("the list does not hold a row for every line");
        }
        rt.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(load_list)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// A frame of a loaded list in which nothing changes: updates and layout, for lists of 2,000 and 20,000 rows
// (the most a file may hold). It should cost about the same for both.
void unchanged_frame(benchmark::State& state) {
    daftar_panjang list(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        list.runtime().step_frame(frame);
    }
}
BENCHMARK(unchanged_frame)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// The whole frame of the list scrolled to its middle, drawn at 1280 x 720 by the software renderer: the
// frame step, the walk into drawing commands and the drawing. Only the rows in view cost pictures and
// texts, so 20,000 rows should cost about what 2,000 do.
void drawn_frame(benchmark::State& state) {
    daftar_panjang list(static_cast<int>(state.range(0)));
    scene_runtime& rt = list.runtime();
    rt.find_path("Canvas/papan/daftar")->get<scroll_view>()->vertical_position = 0.5f;
    rt.set_screen_size(1280, 720);
    const surface_ptr target(SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888));
    const renderer_ptr renderer(SDL_CreateSoftwareRenderer(target.get()));
    const std::filesystem::path assets = std::filesystem::path(KR_SOURCE_DIR) / "assets";
    scene_renderer scene(renderer.get(), assets / "images", find_fonts(font_folders(assets / "fonts")));
    for (auto _ : state) {
        rt.step_frame(frame);
        scene.collect(rt);
        scene.draw(target.get());
    }
    state.counters["commands"] = static_cast<double>(scene.collect(rt).commands.size());
    state.counters["texture_MB"] = static_cast<double>(scene.texture_bytes()) / (1 << 20);
}
BENCHMARK(drawn_frame)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The letter "o" is in every row, "7" in a few: the step shows all rows or hides most of them. The
// first argument is the number of rows.
void search_step(benchmark::State& state) {
    daftar_panjang list(static_cast<int>(state.range(0)));
    const std::string letter = state.range(1) == 0 ? "o" : "7";
    for (auto _ : state) {
        list.field().set_text(letter);
        state.PauseTiming();
        list.field().set_text("");
        state.ResumeTiming();
    }
}
BENCHMARK(search_step)->ArgsProduct({{200, 2000, 16000}, {0, 1}})->Unit(benchmark::kMicrosecond);

// The frame in which a typed letter reaches the focused field: input, the search, updates and layout.
void frame_with_a_letter(benchmark::State& state) {
    daftar_panjang list(200);
    scene_runtime& rt = list.runtime();
    rt.set_focus(&list.field());
    for (auto _ : state) {
        rt.queue_text("7");
        rt.step_frame(frame);
        state.PauseTiming();
        rt.queue_key(key::backspace);
        rt.step_frame(frame);
        state.ResumeTiming();
    }
    if (!list.field().text.empty()) {
        state.SkipWithError("the letters did not reach the field");
    }
}
BENCHMARK(frame_with_a_letter)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kr
