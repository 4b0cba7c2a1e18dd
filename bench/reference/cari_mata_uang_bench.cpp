// Typing one letter into the search of the currency list when it holds 200 rows: the search step itself
// (the field's change calls `search`), and the whole frame in which the letter arrives, layout included.
#include "app/register_components.h"
#include "platform/controls/label.h"
#include "platform/device/resources.h"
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
constexpr int rows = 200;

// The real scene "mata_uang" over a currency file of 200 lines, in a folder of its own.
class daftar_panjang {
  public:
    daftar_panjang() {
        const std::filesystem::path text = folder_.path() / "assets" / "text";
        std::filesystem::create_directories(text);
        std::ofstream file(text / "mata_uang.txt", std::ios::binary);
        for (int i = 0; i < rows; ++i) {
            file << (i > 0 ? "\n" : "") << "Negeri Nomor " << i << ";Uang Negeri " << i << ";K" << (i % 26)
                 << ";$";
        }
        file.close();
        assets_ = std::make_unique<resources>(folder_.path());
        register_components(types_);
        runtime_ = std::make_unique<scene_runtime>(types_, std::filesystem::path(KR_SOURCE_DIR) / "scenes");
        runtime_->services().assets = assets_.get();
        runtime_->load_scene_now("mata_uang");
        runtime_->step_frame(frame);
        if (runtime_->find_path("Canvas/papan/daftar/isi")->child_count() != rows) {
            throw std::runtime_error("the list does not hold 200 rows");
        }
        field_ = runtime_->find_path("Canvas/pencarian/kolom")->get<input_field>();
    }
    scene_runtime& runtime() { return *runtime_; }
    input_field& field() { return *field_; }

  private:
    testing::temp_folder folder_;
    registry types_;
    std::unique_ptr<resources> assets_;
    std::unique_ptr<scene_runtime> runtime_;
    input_field* field_ = nullptr;
};

// The letter "o" is in every row, "7" in a few: the step shows all rows or hides most of them.
void search_step(benchmark::State& state) {
    daftar_panjang list;
    const std::string letter = state.range(0) == 0 ? "o" : "7";
    for (auto _ : state) {
        list.field().set_text(letter);
        state.PauseTiming();
        list.field().set_text("");
        state.ResumeTiming();
    }
}
BENCHMARK(search_step)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The frame in which a typed letter reaches the focused field: input, the search, updates and layout.
void frame_with_a_letter(benchmark::State& state) {
    daftar_panjang list;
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
