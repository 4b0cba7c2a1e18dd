// Reads and writes of the settings store, as the game does them: a handful of keys read every frame.
#include "platform/settings/settings_store.h"

#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace kr {
namespace {

constexpr std::array<std::string_view, 8> int_keys{
    "ads", "reward", "informasi_awal", "pos_materi", "jml_nama", "volume_bgm", "sound", "nama_tidak_ada"};
constexpr std::array<std::string_view, 7> float_keys{"bgm_volume", "sfx_volume", "voicevolume", "musicvolume",
                                                     "volume",     "volumeefek", "tidak_ada"};

// A store that holds every key of the game and a long name history; the last key of each list is missing.
struct filled_store {
    testing::temp_folder folder;
    settings_store store{folder.path()};
    filled_store() {
        for (const std::string_view key : std::span(int_keys).first(int_keys.size() - 1)) {
            store.write_int(key, 1);
        }
        for (const std::string_view key : std::span(float_keys).first(float_keys.size() - 1)) {
            store.write_float(key, 0.7f);
        }
        store.write_text("limit_time", "12/23/2026 09:15:00");
        for (int i = 0; i < 100; ++i) {
            store.write_text("nama" + std::to_string(i), "Pemain " + std::to_string(i));
        }
    }
};

void read_int(benchmark::State& state) {
    filled_store s;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.store.read_int(int_keys[i++ % int_keys.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(read_int);

void read_float(benchmark::State& state) {
    filled_store s;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.store.read_float(float_keys[i++ % float_keys.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(read_float);

void read_text(benchmark::State& state) {
    filled_store s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.store.read_text("limit_time"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(read_text);

void write_unchanged(benchmark::State& state) {
    filled_store s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.store.write_float("bgm_volume", 0.7f));
    }
    state.counters["database_writes"] = static_cast<double>(s.store.database_writes());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(write_unchanged);

// A real write: one committed transaction in the write-ahead log.
void write_changed(benchmark::State& state) {
    filled_store s;
    std::int32_t page = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.store.write_int("pos_materi", ++page));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(write_changed);

} // namespace
} // namespace kr
