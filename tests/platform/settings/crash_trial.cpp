#include "tests/platform/settings/crash_trial.h"

#include "platform/settings/settings_store.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace kr::testing {
namespace {

std::string key_of(int i) {
    return "k" + std::to_string(i);
}

setting_value value_of(int i) {
    switch (i % 3) {
    case 0:
        return setting_value{static_cast<std::int32_t>(i * 7 - 3)};
    case 1:
        return setting_value{static_cast<float>(i) + 0.25f};
    default:
        return setting_value{"nilai-" + std::to_string(i)};
    }
}

[[noreturn]] void write_and_report(const std::filesystem::path& folder, int count, int report) {
    settings_store store(folder);
    for (int i = 0; i < count; ++i) {
        store.write_value(key_of(i), value_of(i));
        if (write(report, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
            _exit(2);
        }
    }
    _exit(0);
}

bool holds(const settings_store& store, int i) {
    const setting_value expected = value_of(i);
    const std::string key = key_of(i);
    if (const auto* n = std::get_if<std::int32_t>(&expected)) {
        return store.read_int(key) == *n;
    }
    if (const auto* f = std::get_if<float>(&expected)) {
        return store.read_float(key) == *f;
    }
    return store.read_text(key) == std::get<std::string>(expected);
}

} // namespace

crash_trial_result run_crash_trial(const std::filesystem::path& folder, int count, int kill_after) {
    int channel[2] = {-1, -1};
    if (pipe(channel) != 0) {
        throw std::runtime_error("pipe failed");
    }
    const pid_t child = fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        close(channel[0]);
        write_and_report(folder, count, channel[1]);
    }
    close(channel[1]);

    crash_trial_result result;
    bool killed = kill_after <= 0;
    if (killed) {
        kill(child, SIGKILL);
    }
    std::vector<char> pending;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(channel[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        pending.insert(pending.end(), buffer, buffer + got);
        const std::size_t whole = pending.size() / sizeof(int);
        result.reported += static_cast<int>(whole);
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(whole * sizeof(int)));
        if (!killed && result.reported >= kill_after) {
            kill(child, SIGKILL);
            killed = true;
        }
    }
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;

    const settings_store store(folder);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        result.moved_aside |= entry.path().filename().string().find(".broken-") != std::string::npos;
    }
    for (int i = 0; i < result.reported; ++i) {
        result.lost += holds(store, i) ? 0 : 1;
    }
    // Besides the reported writes, only the one the kill interrupted may be there, and only whole.
    const bool in_flight = result.reported < count && holds(store, result.reported);
    result.stray =
        static_cast<int>(store.entries().size()) - (result.reported - result.lost) - (in_flight ? 1 : 0);
    return result;
}

} // namespace kr::testing
