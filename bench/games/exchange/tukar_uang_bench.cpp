// One frame of the exchange scene with its holders full: the step, in which every note eases onto its
// target and the game counts every holder and the total, as it does in every frame of play; and the whole
// frame, that step and then the drawing at 1280 × 720 on SDL's software renderer.
#include "games/exchange/drag_uang.h"
#include "games/exchange/tukar_uang.h"

#include "app/register_components.h"
#include "platform/device/random_source.h"
#include "platform/render/font_finder.h"
#include "platform/render/scene_renderer.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace kr {
namespace {

constexpr double frame = 1.0 / 60.0;

// The exchange scene, started, with `banyak` notes settled on their targets, spread over the ten holders.
class meja_penuh {
  public:
    explicit meja_penuh(std::int64_t banyak) : acak_(42) {
        register_components(types_);
        runtime_ = std::make_unique<scene_runtime>(types_, std::filesystem::path(KR_SOURCE_DIR) / "scenes");
        runtime_->services().random = &acak_;
        runtime_->load_scene_now("tukar_uang");
        runtime_->step_frame(frame);
        game_ = runtime_->find_path("Canvas/tukar")->get<tukar_uang>();
        // The question stays open however long the benchmark runs.
        game_->stop_routine(game_->last_timer);
        for (std::int64_t i = 0; i < banyak; ++i) {
            object* wadah = game_->parent_uang[static_cast<std::size_t>(i % 10)];
            const std::string& nama = wadah->name();
            const object& cetakan = *runtime_->find_template(nama);
            object* uang = runtime_->clone(cetakan, wadah);
            uang->set_world_position(cetakan.get<drag_uang>()->pos->world_position());
        }
        for (int i = 0; i < 60; ++i) {
            runtime_->step_frame(frame);
        }
        if (game_->cek_bank_uang() != (banyak >= 10 ? 10 : banyak)) {
            throw std::runtime_error("the notes did not stay in their holders");
        }
    }
    void step() { runtime_->step_frame(frame); }
    const scene_runtime& runtime() const { return *runtime_; }
    const tukar_uang& game() const { return *game_; }

  private:
    registry types_;
    random_source acak_;
    std::unique_ptr<scene_runtime> runtime_;
    tukar_uang* game_ = nullptr;
};

void frame_meja_penuh(benchmark::State& state) {
    meja_penuh meja(state.range(0));
    for (auto _ : state) {
        meja.step();
        benchmark::DoNotOptimize(meja.game().total_uang);
    }
    state.counters["total_uang"] = meja.game().total_uang;
}
BENCHMARK(frame_meja_penuh)->Arg(0)->Arg(300)->Unit(benchmark::kMicrosecond);

// The window's frame with the holders full: the step, the scene walked into drawing commands (pictures
// from the cache once the first frame has made them) and the commands drawn.
void frame_meja_penuh_digambar(benchmark::State& state) {
    meja_penuh meja(state.range(0));
    const surface_ptr target(SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888));
    const renderer_ptr renderer(SDL_CreateSoftwareRenderer(target.get()));
    const std::filesystem::path assets = std::filesystem::path(KR_SOURCE_DIR) / "assets";
    scene_renderer gambar(renderer.get(), assets / "images", find_fonts(font_folders(assets / "fonts")));
    gambar.collect(meja.runtime());
    for (auto _ : state) {
        meja.step();
        gambar.collect(meja.runtime());
        gambar.draw(target.get());
    }
    const draw_list& list = gambar.collect(meja.runtime());
    double pixels = 0.0;
    for (const draw_command& c : list.commands) {
        pixels += c.op == draw_op::picture ? static_cast<double>(c.area.width) * c.area.height : 0.0;
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
    state.counters["picture_Mpx"] = pixels / 1e6;
}
BENCHMARK(frame_meja_penuh_digambar)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kr
