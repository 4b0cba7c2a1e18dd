#include "ads/iklan.h"

#include "ads/myads.h"
#include "core/kunci_setelan.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"
#include "shell/setelan.h"

namespace kr {

bool iklan_menyala(const component& c) {
    const settings_store* s = setelan(c);
    return s == nullptr || s->read_int(kunci_setelan::ads) == 0;
}

myads* cari_myads(const component& c) {
    object* o = c.runtime().find("myads");
    return o != nullptr ? o->get<myads>() : nullptr;
}

void panggil_myads(const component& c, void (myads::*operasi)()) {
    if (myads* m = cari_myads(c)) {
        (m->*operasi)();
    }
}

void panggil_jika_iklan_menyala(const component& c, bool syarat, void (myads::*operasi)()) {
    if (syarat && iklan_menyala(c)) {
        panggil_myads(c, operasi);
    }
}

} // namespace kr
