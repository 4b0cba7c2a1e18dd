#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace kr {

// Large buffers fill faster in 2 MB pages where the system gives them: far fewer page faults.
inline void prefer_huge_pages(const void* begin, std::size_t bytes) {
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + huge - 1) & ~(huge - 1);
    const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(begin) + bytes) & ~(huge - 1);
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

} // namespace kr
