// The crash run: a hundred times, a child writes 10,000 distinct values and is killed with SIGKILL at a
// random moment; each time the reopened store must hold every write that had returned before the kill.
// Usage: settings_kill_run [kills] [seed]
#include "tests/platform/settings/crash_trial.h"

#include "tests/support/temp_folder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : 100;
    const unsigned long seed =
        argc > 2 ? std::strtoul(argv[2], nullptr, 10)
                 : static_cast<unsigned long>(std::chrono::system_clock::now().time_since_epoch().count());
    constexpr int count = 10000;
    std::mt19937 pick(static_cast<std::mt19937::result_type>(seed));
    std::uniform_int_distribution<int> moment(0, count - 1);

    int interrupted = 0;
    int finished = 0;
    int failed = 0;
    long long reported = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int trial = 0; trial < kills; ++trial) {
        const kr::testing::temp_folder folder;
        const int kill_after = moment(pick);
        const kr::testing::crash_trial_result r =
            kr::testing::run_crash_trial(folder.path(), count, kill_after);
        reported += r.reported;
        (r.finished ? finished : interrupted) += 1;
        const bool bad = r.lost != 0 || r.stray != 0 || r.moved_aside;
        failed += bad ? 1 : 0;
        if (bad) {
            std::printf("trial %d: kill after %d, %d reported, %d lost, %d stray%s\n", trial, kill_after,
                        r.reported, r.lost, r.stray, r.moved_aside ? ", store moved aside" : "");
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "seed %lu: %d kills, %d interrupted mid-run, %d finished first, %lld returned writes checked, "
        "%d trials lost data (%.1f s)\n",
        seed, kills, interrupted, finished, reported, failed, seconds);
    return failed == 0 ? 0 : 1;
}
