#include "shell/yes_exit.h"

#include "platform/device/device.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

void yes_exit::Quit() {
    if (device* d = runtime().services().platform_device) {
        d->request_quit();
    }
}

} // namespace kr
