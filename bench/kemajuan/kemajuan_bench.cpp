// The answer log as the game uses it: what recording an answer costs the frame, also with classroom
// sending on, beside the same answer written on the frame in its own transaction (what the settings store
// does for each write); and what opening the report of a child with 100,000 answers costs.
#include "core/catatan_jawaban.h"
#include "kemajuan/ringkasan_kemajuan.h"
#include "platform/progress/answer_log.h"
#include "platform/progress/answer_sender.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"

#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace kr {
namespace {

constexpr std::int64_t day_seconds = 86400;
constexpr std::int64_t first_day = 20'000;

answer_entry typical(std::int64_t i) {
    answer_entry e;
    e.player = "Siti Nurhaliza";
    e.game = i % 3 == 0 ? "kuis" : (i % 3 == 1 ? "tukar_uang" : "belanja");
    e.kind = "tukar:2000:5000:10000";
    e.subjects = {2000, 5000, 10000};
    e.given = i % 4 == 0 ? std::vector<std::int64_t>{20000} : std::vector<std::int64_t>{};
    e.right = i % 4 != 0;
    e.wrong_answer = e.right ? "" : "Rp38.000,-";
    e.level = static_cast<std::int32_t>(1 + i % 7);
    e.millis = 4000 + i % 3000;
    e.time = first_day * day_seconds + i * 60;
    return e;
}

void record_off_the_frame(benchmark::State& state) {
    const testing::temp_folder folder;
    answer_log log(folder.path());
    std::int64_t i = 0;
    for (auto _ : state) {
        log.record(typical(i++));
    }
    log.flush();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(record_off_the_frame)->Iterations(20'000)->Unit(benchmark::kMicrosecond);

// The same with classroom sending on: each answer also gets its id (made under the queue's lock) and waits
// in the outbox, while a sender sends to the classroom server KR_CLASSROOM_URL names (a running
// kenal-rupiah-skor), or tries one that is down (nothing listens on port 9).
void record_with_classroom_sending(benchmark::State& state) {
    const testing::temp_folder folder;
    answer_log log(folder.path());
    const char* address = std::getenv("KR_CLASSROOM_URL");
    answer_sender sender(log, address != nullptr && *address != '\0' ? address : "http://127.0.0.1:9/");
    log.keep_outbox([&sender] { sender.wake(); });
    std::int64_t i = 0;
    for (auto _ : state) {
        log.record(typical(i++));
    }
    log.flush();
    log.keep_outbox({});
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(record_with_classroom_sending)->Iterations(20'000)->Unit(benchmark::kMicrosecond);

// What a game's answer check does on the frame: the child's name from the settings, the answer handed over.
void catat_jawaban_on_the_frame(benchmark::State& state) {
    const testing::temp_folder folder;
    answer_log log(folder.path());
    settings_store settings(folder.path());
    settings.write_text("nama_pemain", "Siti Nurhaliza");
    const registry types;
    scene_runtime rt(types, folder.path());
    rt.services().answers = &log;
    rt.services().settings = &settings;
    jawaban_dinilai j{
        "tukar_uang", "tukar:2000:5000:10000", {2000, 5000, 10000}, {20000}, false, "Rp38.000,-", 3, 4.5};
    for (auto _ : state) {
        catat_jawaban(rt, j);
    }
    log.flush();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(catat_jawaban_on_the_frame)->Iterations(20'000)->Unit(benchmark::kMicrosecond);

// The baseline: one committed write on the frame per answer.
void write_on_the_frame(benchmark::State& state) {
    const testing::temp_folder folder;
    settings_store store(folder.path());
    std::int64_t i = 0;
    for (auto _ : state) {
        const answer_entry e = typical(i++);
        store.write_text("jawaban" + std::to_string(i),
                         e.player + ";" + e.game + ";" + e.kind + ";" + e.wrong_answer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(write_on_the_frame)->Iterations(20'000)->Unit(benchmark::kMicrosecond);

// 100,000 answers of one child over 70 days (all still in detail), and three other children.
void open_report_of_100000_answers(benchmark::State& state) {
    const testing::temp_folder folder;
    answer_log log(folder.path());
    for (std::int64_t i = 0; i < 100'000; ++i) {
        answer_entry e = typical(i);
        e.time = (first_day + i * 70 / 100'000) * day_seconds + i % 3600;
        log.record(e);
        if (i % 20 == 0) {
            e.player = "Budi " + std::to_string(i % 3);
            log.record(e);
        }
    }
    log.flush();
    for (auto _ : state) {
        // What the report does when it opens (laporan::muat).
        benchmark::DoNotOptimize(log.players());
        const std::vector<answer_entry> answers = log.recent_answers("Siti Nurhaliza", jawaban_dibaca);
        const std::vector<day_total> totals = log.day_totals("Siti Nurhaliza");
        const ringkasan_kemajuan r = susun_ringkasan("Siti Nurhaliza", answers, totals, first_day + 70);
        benchmark::DoNotOptimize(log.level_span("Siti Nurhaliza", r.permainan_favorit));
    }
}
BENCHMARK(open_report_of_100000_answers)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kr
