// A high-score table from the received body to the ten rows built, as the high-score panel does it
// (get_highscore::Processjson, reading the body member by member): on a million records (about 50 MB),
// next to the member reader alone and the whole-document reader on the same body, and on a hundred
// thousand side by side with the literal insertion sort, and next to the least the reading can cost
// (simdjson_minimal). Build the release preset, then:
//
//     bench/scores/tabel_skor_bench                            the timings
//     /usr/bin/time -v bench/scores/tabel_skor_bench --puncak  one read of the million-record table, with
//                                                              its peak memory as a multiple of the body
//     bench/scores/tabel_skor_bench --sekali                   one read by the panel, then one by the
//                                                              least reader, for callgrind (see sekali)
#include "platform/controls/register_controls.h"
#include "platform/json/json_value.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"
#include "scores/get_highscore.h"
#include "scores/register.h"

#include "tests/scores/urutan_sisip.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <cstdint>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kr {
namespace {

// Records of about 50 bytes (names of about seven characters), in the server's form, with scores drawn at
// random (many ties), in the order they were made (p0, p1, ..., p10, ...: not the order of any name rule)
// or as the score server sends them, in the byte order of the names.
std::string buat_tabel(int jumlah, bool urut_server = false) {
    std::mt19937 acak(7);
    std::uniform_int_distribution<int> skor(0, 99999);
    std::vector<std::pair<std::string, int>> rekaman;
    for (int i = 0; i < jumlah; ++i) {
        rekaman.emplace_back("p" + std::to_string(i), skor(acak));
    }
    if (urut_server) {
        std::sort(rekaman.begin(), rekaman.end());
    }
    std::string isi = "{";
    for (const auto& [nama, nilai] : rekaman) {
        isi += (isi.size() > 1 ? ",\"" : "\"") + nama + "\":{\"userName\":\"" + nama +
               "\",\"userScore\":" + std::to_string(nilai) + "}";
    }
    isi += "}";
    return isi;
}

// The body as the HTTP client hands it over: exactly its size, with the reader's padding to spare.
std::string seperti_diterima(const std::string& isi) {
    std::string salinan;
    salinan.reserve(isi.size() + json_read_padding);
    salinan = isi;
    return salinan;
}

constexpr const char* adegan_panel = R"({"objects": [
    {"name": "panel", "active": false,
     "components": [{"type": "get_highscore", "content": "panel/isi", "high_template": "$templates/baris",
                     "template": "$templates/baris"}],
     "children": [{"name": "isi"}]}],
  "templates": [{"name": "baris", "children": [{"name": "nama", "components": [{"type": "label"}]},
                                              {"name": "skor", "components": [{"type": "label"}]}]}]})";

// A runtime with the panel alone; it stays hidden, so nothing but the calls below touches it.
class panel_uji {
  public:
    panel_uji() {
        register_controls(types_);
        register_scores(types_);
        rt_.load_scene_text("panel", adegan_panel, "panel.json");
        panel_ = rt_.find_path("panel")->get<get_highscore>();
    }
    get_highscore& panel() { return *panel_; }
    std::size_t baris() const { return rt_.find_path("panel/isi")->child_count(); }
    // Removes the rows of the last read.
    void bersihkan() {
        panel_->clear();
        rt_.step_frame(1.0 / 60.0);
    }

  private:
    registry types_;
    scene_runtime rt_{types_, "."};
    get_highscore* panel_ = nullptr;
};

// The table as the panel first read it: every record into parallel lists of names and scores, a stable
// insertion sort of the whole lists, then the rows from their head.
void baca_cara_lama(std::string isi, get_highscore& panel) {
    json_read_result baca = read_json(std::move(isi));
    const json_view tabel = baca.document().root();
    std::vector<catatan_skor> semua(tabel.size());
    for (std::size_t i = 0; i < tabel.size(); ++i) {
        const json_view rekaman = tabel.member(i).value;
        semua[i] = {rekaman.find("userName")->as_string(),
                    static_cast<std::int32_t>(rekaman.find("userScore")->as_int())};
    }
    testing::urutkan_sisip(semua);
    panel.users.clear();
    panel.scores.clear();
    for (const catatan_skor& c : semua) {
        panel.users.emplace_back(c.userName);
        panel.scores.push_back(c.userScore);
    }
    panel.data_view();
}

void ukur(benchmark::State& state, bool cara_lama) {
    const std::string isi = buat_tabel(static_cast<int>(state.range(0)));
    panel_uji uji;
    for (auto _ : state) {
        state.PauseTiming();
        std::string diterima = seperti_diterima(isi);
        state.ResumeTiming();
        if (cara_lama) {
            baca_cara_lama(std::move(diterima), uji.panel());
        } else {
            uji.panel().Processjson(std::move(diterima));
        }
        state.PauseTiming();
        if (uji.baris() != 10) {
            state.SkipWithError("the rows were not built");
        }
        uji.bersihkan();
        state.ResumeTiming();
    }
    state.counters["body_MB"] = static_cast<double>(isi.size()) / 1e6;
}

// The reader of the records' two members alone on the same body: the part of the path that is not the
// panel's own; with a second argument of 1, on the body in the server's order.
void hanya_pembaca(benchmark::State& state) {
    const std::string isi = buat_tabel(static_cast<int>(state.range(0)), state.range(1) == 1);
    for (auto _ : state) {
        state.PauseTiming();
        std::string diterima = seperti_diterima(isi);
        state.ResumeTiming();
        std::size_t jumlah = 0;
        const bool ok = read_json_fields(
            std::move(diterima), nama_medan,
            [&jumlah](std::string_view, std::span<const std::optional<json_view>> medan) {
                jumlah += medan[1].has_value() ? 1 : 0;
            },
            [&jumlah] { jumlah = 0; }, nullptr);
        benchmark::DoNotOptimize(jumlah);
        if (!ok) {
            state.SkipWithError("the table was not read");
        }
    }
}

// The reader of a whole document on the same body, which the panel used before.
void dokumen_utuh(benchmark::State& state) {
    const std::string isi = buat_tabel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::string diterima = seperti_diterima(isi);
        state.ResumeTiming();
        json_read_result baca = read_json(std::move(diterima));
        benchmark::DoNotOptimize(baca.document().root().size());
    }
}

void satu_lintasan(benchmark::State& state) {
    ukur(state, false);
}

// The least that reading the table for its ten best can cost, which the panel's reading is held to:
// simdjson's on-demand parser over the same body, the two fields of each record taken as they are, and the
// same choice of the ten best. False when the ten were not found.
bool baca_minimal(std::string& diterima) {
    simdjson::ondemand::parser parser;
    simdjson::ondemand::document dokumen;
    simdjson::ondemand::object tabel;
    skor_terbaik terbaik(10);
    bool ok = parser.iterate(diterima.data(), diterima.size(), diterima.capacity()).get(dokumen) ==
                  simdjson::SUCCESS &&
              dokumen.get_object().get(tabel) == simdjson::SUCCESS;
    for (auto medan : tabel) {
        simdjson::ondemand::object rekaman;
        std::string_view nama;
        std::int64_t skor = 0;
        ok = ok && medan.value().get_object().get(rekaman) == simdjson::SUCCESS &&
             rekaman.find_field_unordered("userName").get_string().get(nama) == simdjson::SUCCESS &&
             rekaman.find_field_unordered("userScore").get_int64().get(skor) == simdjson::SUCCESS;
        if (!ok) {
            break;
        }
        terbaik.tambah({nama, static_cast<std::int32_t>(skor)});
    }
    return ok && terbaik.hasil().size() == 10;
}

void simdjson_minimal(benchmark::State& state) {
    const std::string isi = buat_tabel(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::string diterima = seperti_diterima(isi);
        state.ResumeTiming();
        if (!baca_minimal(diterima)) {
            state.SkipWithError("the table was not read");
        }
    }
}
void sisip_lama(benchmark::State& state) {
    ukur(state, true);
}

BENCHMARK(hanya_pembaca)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(dokumen_utuh)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(satu_lintasan)->Arg(1000000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(sisip_lama)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(simdjson_minimal)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(10);

long status_kib(const char* medan) {
    std::ifstream status("/proc/self/status");
    std::string baris;
    while (std::getline(status, baris)) {
        if (baris.rfind(medan, 0) == 0) {
            return std::stol(baris.substr(std::strlen(medan)));
        }
    }
    return 0;
}

// One read of the million-record table. The peak counts the body itself, which the reader keeps.
int puncak() {
    std::string diterima = seperti_diterima(buat_tabel(1000000));
    const double ukuran = static_cast<double>(diterima.size());
    panel_uji uji;
    // The body was built by growing a string; the peak starts over from here.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long sebelum = status_kib("VmRSS:");
    uji.panel().Processjson(std::move(diterima));
    const long puncak_kib = status_kib("VmHWM:");
    std::printf(
        "body %.1f MB, rows %zu, peak while reading %.2f x the body (RSS %.1f MB before, %.1f MB peak)\n",
        ukuran / 1e6, uji.baris(), (static_cast<double>(puncak_kib - sebelum) * 1024.0 + ukuran) / ukuran,
        static_cast<double>(sebelum) / 1024.0, static_cast<double>(puncak_kib) / 1024.0);
    return uji.baris() == 10 ? 0 : 1;
}

// One read of the million-record table by the panel, then one by the least reader, on the same body: for
// counting their instructions one next to the other:
//     valgrind --tool=callgrind --toggle-collect='*Processjson*' --toggle-collect='*baca_minimal*'
//         bench/scores/tabel_skor_bench --sekali
int sekali() {
    const std::string isi = buat_tabel(1000000);
    panel_uji uji;
    uji.panel().Processjson(seperti_diterima(isi));
    std::string diterima = seperti_diterima(isi);
    const bool minimal = baca_minimal(diterima);
    std::printf("rows %zu, least reader %s\n", uji.baris(), minimal ? "read the ten" : "failed");
    return uji.baris() == 10 && minimal ? 0 : 1;
}

} // namespace
} // namespace kr

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--puncak") == 0) {
        return kr::puncak();
    }
    if (argc == 2 && std::strcmp(argv[1], "--sekali") == 0) {
        return kr::sekali();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
