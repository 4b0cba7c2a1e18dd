#pragma once

#include <filesystem>

namespace kr::testing {

struct crash_trial_result {
    int reported = 0;         // writes the child saw return before it died
    bool finished = false;    // the child wrote everything before the kill reached it
    int lost = 0;             // reported writes missing or wrong in the reopened store
    int stray = 0;            // entries that no returned or in-flight write can explain
    bool moved_aside = false; // the reopened store found its file unreadable
};

// A child process writes `count` distinct values (each kind in turn, keys k0, k1, ...) to the store in
// `folder` and reports each write through a pipe as soon as the call returns. Once `kill_after` writes
// are reported, the child is killed with SIGKILL wherever it is; then the store is opened again and
// checked against the reports.
crash_trial_result run_crash_trial(const std::filesystem::path& folder, int count, int kill_after);

} // namespace kr::testing
