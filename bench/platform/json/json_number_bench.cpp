// Reading numbers: arrays of a million decimals of the kinds the game and the score server see (times like
// 12.5, doubles written back in their shortest form like 0.30000000000000004, whole numbers) and of long
// decimals that only a careful re-read gets right, each read whole with the JSON reader and summed.
// Build the release preset, then: bench/platform/json/json_number_bench
#include "platform/json/json_value.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <random>
#include <string>

namespace {

enum class kind { short_decimal, shortest_double, integer, long_decimal };

std::string make_numbers(kind k, int count) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> seconds(0.0, 600.0);
    std::string body = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            body += ',';
        }
        const double d = seconds(random);
        const auto whole = static_cast<long long>(d);
        switch (k) {
        case kind::short_decimal:
            body += std::to_string(whole) + '.' + std::to_string(random() % 1000);
            break;
        case kind::shortest_double: {
            char text[32];
            body.append(text, std::to_chars(text, text + sizeof text, d).ptr);
            break;
        }
        case kind::integer:
            body += std::to_string(random() % 100000);
            break;
        case kind::long_decimal:
            body += std::to_string(whole) + ".1234567890123456789012";
            break;
        }
    }
    body += "]";
    return body;
}

void read_numbers(benchmark::State& state) {
    const std::string body = make_numbers(static_cast<kind>(state.range(0)), 1000000);
    for (auto _ : state) {
        state.PauseTiming();
        // The HTTP client hands bodies over with room for the reader's padding.
        std::string copy;
        copy.reserve(body.size() + kr::json_read_padding);
        copy = body;
        state.ResumeTiming();
        kr::json_read_result read = kr::read_json(std::move(copy));
        double sum = 0;
        const kr::json_view root = read.document().root();
        for (std::size_t i = 0; i < root.size(); ++i) {
            sum += root.at(i).as_double();
        }
        benchmark::DoNotOptimize(sum);
        if (!read.ok()) {
            state.SkipWithError("the numbers were not read");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

} // namespace

BENCHMARK(read_numbers)
    ->ArgName("kind")
    ->Arg(static_cast<int>(kind::short_decimal))
    ->Arg(static_cast<int>(kind::shortest_double))
    ->Arg(static_cast<int>(kind::integer))
    ->Arg(static_cast<int>(kind::long_decimal))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
