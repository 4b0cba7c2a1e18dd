// What setting one word problem costs: the draws, the sentence and option texts, and writing them into the
// quiz's labels, as the next-question button does it in the real scene.
#include "games/quiz/kuis.h"
#include "games/quiz/soal_susah.h"

#include "app/register_components.h"
#include "platform/device/random_source.h"
#include "platform/device/resources.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace kr {
namespace {

// The quiz scene loaded and started, moved on to question `mulai`.
class adegan {
  public:
    explicit adegan(std::int32_t mulai) : assets_(KR_SOURCE_DIR), acak_(42) {
        register_components(types_);
        runtime_ = std::make_unique<scene_runtime>(types_, std::filesystem::path(KR_SOURCE_DIR) / "scenes");
        runtime_->services().random = &acak_;
        runtime_->services().assets = &assets_;
        runtime_->load_scene_now("kuis");
        runtime_->step_frame(1.0 / 60.0);
        kuis_ = runtime_->find_path("Canvas/kuis")->get<kuis>();
        while (kuis_->terjawab < mulai - 1) {
            soal_berikut();
        }
    }
    // The next question; the countdown of the one before is stopped, as an answer would stop it.
    void soal_berikut() {
        kuis_->stop_routine(kuis_->last_timer);
        kuis_->set_soal();
    }
    kuis& k() { return *kuis_; }

  private:
    registry types_;
    resources assets_;
    random_source acak_;
    std::unique_ptr<scene_runtime> runtime_;
    kuis* kuis_ = nullptr;
};

// Questions 6 to 14: one good or an exchange, with growing numbers.
void set_soal_satu_barang(benchmark::State& state) {
    adegan a(6);
    for (auto _ : state) {
        // Three assignments, far below what is measured: back to question 6 before two goods begin.
        if (a.k().terjawab >= 14) {
            a.k().terjawab = 5;
            a.k().level_uang = 1;
            a.k().level_angka = 1;
        }
        a.soal_berikut();
        benchmark::DoNotOptimize(a.k().kunci_jawaban.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(set_soal_satu_barang);

// From question 15 on: two goods in every shopping problem, the longest texts.
void set_soal_dua_barang(benchmark::State& state) {
    adegan a(15);
    for (auto _ : state) {
        a.soal_berikut();
        benchmark::DoNotOptimize(a.k().kunci_jawaban.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(set_soal_dua_barang);

void generator_belanja_dua_barang(benchmark::State& state) {
    random_source acak(7);
    for (auto _ : state) {
        soal_pilihan s = soal_belanja(acak, "Susilo", {2000, 6000, 1, 4}, true);
        benchmark::DoNotOptimize(s.pertanyaan.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(generator_belanja_dua_barang);

void generator_tukar(benchmark::State& state) {
    random_source acak(7);
    for (auto _ : state) {
        soal_pilihan s = soal_tukar(acak, "Susilo", 6);
        benchmark::DoNotOptimize(s.pertanyaan.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(generator_tukar);

} // namespace
} // namespace kr
