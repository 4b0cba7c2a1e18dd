#include "ads/gembok.h"

#include "ads/iklan.h"
#include "platform/controls/button.h"
#include "platform/controls/graphic.h"
#include "platform/device/device.h"
#include "platform/scene/scene_runtime.h"
#include "scores/alamat_skor.h"

namespace kr {

void kunci_gembok(const component& c, bool perlu_jaringan) {
    const device* d = c.runtime().services().platform_device;
    const bool terkunci = perlu_jaringan && iklan_menyala(c) && d != nullptr && !d->network_reachable();
    if (auto* gambar = c.owner().get<sprite>()) {
        gambar->enabled = terkunci;
    }
    if (auto* area = c.owner().get<touch_area>()) {
        area->enabled = terkunci;
    }
}

void gembok::update() {
    kunci_gembok(*this, !hanya_skor_jauh || alamat_jauh(runtime().services().score_url));
}

void gembok::on_press() {
    if (informasi != nullptr) {
        informasi->set_active(true);
    }
}

} // namespace kr
