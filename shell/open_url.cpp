#include "shell/open_url.h"

#include "platform/device/device.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

void open_url::goto_url(const std::string& url) {
    if (device* d = runtime().services().platform_device) {
        d->open_url(url);
    }
}

} // namespace kr
