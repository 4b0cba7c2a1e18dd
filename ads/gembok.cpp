#include "ads/gembok.h"

#include "ads/iklan.h"
#include "platform/controls/button.h"
#include "platform/controls/graphic.h"
#include "platform/device/device.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

namespace {

// The padlock step: locked only while ads are on and there is no network path.
void kunci(const component& c) {
    const device* d = c.runtime().services().platform_device;
    const bool terkunci = iklan_menyala(c) && d != nullptr && !d->network_reachable();
    if (auto* gambar = c.owner().get<sprite>()) {
        gambar->enabled = terkunci;
    }
    if (auto* area = c.owner().get<touch_area>()) {
        area->enabled = terkunci;
    }
}

} // namespace

void gembok::update() {
    kunci(*this);
}

void gembok::on_press() {
    if (informasi != nullptr) {
        informasi->set_active(true);
    }
}

void gembok1::update() {
    kunci(*this);
}

void gembok1::on_press() {
    runtime().load_scene(scene);
}

} // namespace kr
