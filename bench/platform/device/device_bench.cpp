// What asking for network reachability costs: the padlocks ask every frame.
#include "platform/device/device.h"

#include <benchmark/benchmark.h>

namespace kr {
namespace {

void ask_interfaces(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(interfaces_reachable());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ask_interfaces);

void ask_device(benchmark::State& state) {
    const device perangkat(network_source::system);
    for (auto _ : state) {
        benchmark::DoNotOptimize(perangkat.network_reachable());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ask_device);

} // namespace
} // namespace kr
