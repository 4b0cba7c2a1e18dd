#include "shell/perangkat.h"

#include "platform/device/device.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

void open_url::goto_url(const std::string& url) {
    if (device* d = runtime().services().platform_device) {
        d->open_url(url);
    }
}

void yes_exit::Quit() {
    if (device* d = runtime().services().platform_device) {
        d->request_quit();
    }
}

void tombol_kembali::update() {
    if (runtime().key_down(key::back)) {
        invoke(on_back);
    }
}

} // namespace kr
