// Reading a whole high-score table as the game does: a million records of about 50 bytes each, read with
// the JSON reader and walked member by member. Reports the time and the peak memory the read adds, as a
// multiple of the body's size.
#include "platform/json/json_value.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

std::string make_table(int records) {
    std::string body = "{";
    for (int i = 0; i < records; ++i) {
        if (i > 0) {
            body += ',';
        }
        std::string name = "pemain" + std::to_string(i * 7 % records);
        body +=
            "\"" + name + "\":{\"userName\":\"" + name + "\",\"userScore\":" + std::to_string(i % 5000) + "}";
    }
    body += "}";
    return body;
}

long status_kib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(std::string(field).size()));
        }
    }
    return 0;
}

void reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void read_table(benchmark::State& state) {
    const std::string body = make_table(static_cast<int>(state.range(0)));
    double worst_extra = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The HTTP client hands bodies over with room for the reader's padding.
        std::string copy;
        copy.reserve(body.size() + kr::json_read_padding);
        copy = body;
        reset_peak();
        long before = status_kib("VmRSS:");
        state.ResumeTiming();

        kr::json_read_result read = kr::read_json(std::move(copy));
        std::int64_t sum = 0;
        for (kr::json_member record : read.document().root().members()) {
            sum += record.value.find("userScore")->as_int() +
                   static_cast<std::int64_t>(record.value.find("userName")->as_string().size());
        }
        benchmark::DoNotOptimize(sum);

        state.PauseTiming();
        // The peak counts the body the reader was handed, which it keeps.
        double extra =
            static_cast<double>(status_kib("VmHWM:") - before) * 1024.0 / static_cast<double>(body.size());
        worst_extra = std::max(worst_extra, extra);
        state.ResumeTiming();
    }
    state.counters["body_MB"] = static_cast<double>(body.size()) / 1e6;
    state.counters["peak_x_body"] = worst_extra + 1.0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

} // namespace

BENCHMARK(read_table)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
