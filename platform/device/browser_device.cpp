#include "platform/device/device.h"

#include "platform/device/log.h"

#include <emscripten/emscripten.h>

#include <string>

// The web game's side of the device: the browser's online state, and new tabs for web addresses.
namespace kr {
namespace {

// clang-format off
EM_JS(int, browser_online, (), {
    return navigator.onLine ? 1 : 0;
});

// A new tab that gets no handle on this page (with noopener the browser hands back none to check).
EM_JS(void, browser_open_tab, (const char* address), {
    window.open(UTF8ToString(address), "_blank", "noopener,noreferrer");
});
// clang-format on

} // namespace

bool interfaces_reachable() {
    return browser_online() != 0;
}

open_result start_browser(std::string_view address) {
    const std::string text(address);
    browser_open_tab(text.c_str());
    return open_result::started;
}

} // namespace kr
