#include "platform/settings/page_data.h"

#include <emscripten/emscripten.h>

namespace kr {

namespace {

// clang-format off
EM_JS(double, page_keep_data, (), {
    return Module.keepData ? Module.keepData() : 0;
});

EM_JS(int, page_data_written, (double write_back), {
    return !Module.dataKept || Module.dataKept(write_back) ? 1 : 0;
});
// clang-format on

} // namespace

std::uint64_t keep_page_data() {
    return static_cast<std::uint64_t>(page_keep_data());
}

bool page_data_kept(std::uint64_t write_back) {
    return page_data_written(static_cast<double>(write_back)) != 0;
}

} // namespace kr
