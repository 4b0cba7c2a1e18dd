#include "ads/gembok.h"

#include "ads/iklan.h"
#include "platform/controls/button.h"
#include "platform/controls/graphic.h"
#include "platform/device/device.h"
#include "platform/scene/scene_runtime.h"
#include "scores/alamat_skor.h"

namespace kr {

namespace {

// The padlock step: locked only while ads are on, something behind it needs the network, and there is no
// network path.
void kunci(const component& c, bool perlu_jaringan) {
    const device* d = c.runtime().services().platform_device;
    const bool terkunci = perlu_jaringan && iklan_menyala(c) && d != nullptr && !d->network_reachable();
    if (auto* gambar = c.owner().get<sprite>()) {
        gambar->enabled = terkunci;
    }
    if (auto* area = c.owner().get<touch_area>()) {
        area->enabled = terkunci;
    }
}

} // namespace

void gembok::update() {
    kunci(*this, !hanya_skor_jauh || alamat_jauh(runtime().services().score_url));
}

void gembok::on_press() {
    if (informasi != nullptr) {
        informasi->set_active(true);
    }
}

void gembok1::update() {
    kunci(*this, true);
}

void gembok1::on_press() {
    runtime().load_scene(scene);
}

} // namespace kr
