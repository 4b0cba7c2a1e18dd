#include "ads/timer_iklan.h"

#include "ads/timer_ads_remover.h"
#include "core/kunci_setelan.h"
#include "platform/controls/label.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"
#include "shell/setelan.h"

#include <string>

namespace kr {

namespace {

void atur(object* o, bool tampak) {
    if (o != nullptr) {
        o->set_active(tampak);
    }
}

} // namespace

void timer_iklan::update() {
    const settings_store* s = setelan(*this);
    if (s == nullptr) {
        return;
    }
    const std::int32_t ads = s->read_int(kunci_setelan::ads);
    if (ads == 0) {
        atur(text_jeda, false);
        atur(text_iklan, true);
        return;
    }
    if (ads != 1) {
        return;
    }
    atur(text_jeda, true);
    atur(text_iklan, false);
    object* pemilik = runtime().find("myads");
    const timer_ads_remover* hitung = pemilik != nullptr ? pemilik->get<timer_ads_remover>() : nullptr;
    // The line is on the object itself, or on its child "label" inside a panel that keeps a margin round it.
    label* baris = nullptr;
    if (text_jeda != nullptr) {
        baris = text_jeda->get<label>();
        if (const object* anak = text_jeda->find_child("label"); baris == nullptr && anak != nullptr) {
            baris = anak->get<label>();
        }
    }
    if (hitung == nullptr || baris == nullptr) {
        return;
    }
    baris->text = "Iklan akan muncul kembali dalam " + std::to_string(hitung->hari()) + " hari,  " +
                  hitung->hours + " : " + hitung->minutes + " : " + hitung->second;
}

} // namespace kr
