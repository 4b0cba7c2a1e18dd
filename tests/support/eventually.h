#pragma once

#include <chrono>
#include <thread>

namespace kr::testing {

// Asks `holds` again and again, `step` apart, until it is true or `give_up` has passed since the first
// asking; returns its last answer. For what another thread brings about: the bound only keeps a broken
// build from hanging, it is never the thing tested.
template <class Condition>
bool eventually(Condition holds, std::chrono::milliseconds give_up = std::chrono::seconds(20),
                std::chrono::milliseconds step = std::chrono::milliseconds(1)) {
    const auto until = std::chrono::steady_clock::now() + give_up;
    while (!holds()) {
        if (std::chrono::steady_clock::now() >= until) {
            return holds();
        }
        std::this_thread::sleep_for(step);
    }
    return true;
}

} // namespace kr::testing
