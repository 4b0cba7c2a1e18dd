#include "ui/setelan_bacakan.h"

#include "core/kunci_setelan.h"
#include "platform/controls/graphic.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"

namespace kr {

void setelan_bacakan::ganti() {
    if (settings_store* s = runtime().services().settings; s != nullptr) {
        s->write_int(kunci_setelan::bacakan_otomatis,
                     s->read_int(kunci_setelan::bacakan_otomatis) == 1 ? 0 : 1);
    }
    tampilkan();
}

void setelan_bacakan::tampilkan() {
    const settings_store* s = runtime().services().settings;
    const bool hidup = s != nullptr && s->read_int(kunci_setelan::bacakan_otomatis) == 1;
    if (tulisan != nullptr) {
        tulisan->text = hidup ? teks_nyala : teks_mati;
    }
    if (auto* gambar = owner().get<image>(); gambar != nullptr) {
        gambar->tint = hidup ? nyala : mati;
    }
}

} // namespace kr
