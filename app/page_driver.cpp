#include "app/page_driver.h"

#include "app/game.h"
#include "platform/driver/test_driver.h"
#include "platform/net/http_client.h"

#include <emscripten/emscripten.h>

#include <chrono>
#include <sstream>

namespace kr {

namespace {

struct page_driver {
    std::istringstream no_script;
    std::ostringstream out;
    std::ostringstream err;
    std::unique_ptr<test_driver> driver;
    std::string answer;
    bool failed = false;
    bool active = false;
};

page_driver* installed = nullptr;

} // namespace

void install_page_driver(game& g) {
    static page_driver d;
    d.driver = g.make_driver(d.no_script, d.out, d.err, "page");
    installed = &d;
}

bool page_driver_active() {
    return installed != nullptr && installed->active;
}

} // namespace kr

extern "C" {

// Runs one command; its answer, or the reason it failed when kr_driver_failed() says so.
EMSCRIPTEN_KEEPALIVE const char* kr_driver_command(const char* line) {
    static const char* const not_started = "the game has not started";
    if (kr::installed == nullptr) {
        return not_started;
    }
    kr::page_driver& d = *kr::installed;
    d.active = true;
    try {
        const kr::test_driver::answer a = d.driver->run_line(line);
        d.answer = a.line;
        d.failed = a.failed;
    } catch (const std::exception& e) {
        d.answer = e.what();
        d.failed = true;
    }
    return d.answer.c_str();
}

EMSCRIPTEN_KEEPALIVE int kr_driver_failed() {
    return kr::installed == nullptr || kr::installed->failed ? 1 : 0;
}

// One step of `settle`, which the page cannot do in one call: its answers arrive as events between calls.
// While a request is in flight it runs a frame for an answer that has come; once none is, one frame more.
// 1 when nothing is in flight after that frame, 0 when the page should call again after its events.
EMSCRIPTEN_KEEPALIVE int kr_driver_settle_step() {
    if (kr::installed == nullptr) {
        return 1;
    }
    kr::page_driver& d = *kr::installed;
    d.active = true;
    kr::http_client* http = d.driver->runtime().services().http;
    if (http != nullptr && http->pending() > 0) {
        if (http->wait_for_answer(std::chrono::milliseconds(0))) {
            d.driver->frames(1);
        }
        return 0;
    }
    d.driver->frames(1);
    return http == nullptr || http->pending() == 0 ? 1 : 0;
}
}
