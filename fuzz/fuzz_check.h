#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kr::fuzz {

// A property the input broke: says which, and aborts so that libFuzzer keeps the input as a crash.
[[noreturn]] inline void broken(std::string_view what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    if (!detail.empty()) {
        std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
    }
    std::abort();
}

inline void require(bool holds, std::string_view what, std::string_view detail = {}) {
    if (!holds) {
        broken(what, detail);
    }
}

} // namespace kr::fuzz
