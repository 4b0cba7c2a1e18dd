#include "reference/nav_menu.h"

#include "core/kunci_setelan.h"
#include "platform/controls/label.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"

#include <algorithm>
#include <string>

namespace kr {

void nav_menu::start() {
    const settings_store* setelan = runtime().services().settings;
    set_active(no_perf || setelan == nullptr ? 0 : setelan->read_int(kunci_setelan::pos_materi));
}

std::int32_t nav_menu::jumlah_halaman() const {
    return static_cast<std::int32_t>(owner().child_count());
}

void nav_menu::set_active(std::int32_t a) {
    object& diri = owner();
    const std::int64_t halaman = jumlah_halaman();
    if (halaman == 0) {
        return;
    }
    // In 64 bits, so that a stored position far out of range cannot overflow the sum.
    const std::int64_t dari = urutan;
    std::int64_t ke = dari + a;
    if (ke < 0) {
        ke = halaman - 1;
    } else if (ke > halaman - 1) {
        if (no_reapet) {
            if (hasil != nullptr) {
                hasil->set_active(true);
            }
            diri.set_active(false);
            // The page it came from; a scene's initial index beyond the pages gives the last page.
            ke = std::clamp<std::int64_t>(dari, 0, halaman - 1);
        } else {
            ke = 0;
        }
    }
    urutan = static_cast<std::int32_t>(ke);
    for (std::size_t i = 0; i < diri.child_count(); ++i) {
        diri.child(i)->set_active(false);
    }
    diri.child(static_cast<std::size_t>(urutan))->set_active(true);
    if (settings_store* setelan = runtime().services().settings; !no_perf && setelan != nullptr) {
        setelan->write_int(kunci_setelan::pos_materi, urutan);
    }
}

void nav_menu::update() {
    if (nomor != nullptr) {
        nomor->text = std::to_string(urutan + 1) + " / " + std::to_string(jumlah_halaman());
    }
}

} // namespace kr
