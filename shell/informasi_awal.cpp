#include "shell/informasi_awal.h"

#include "core/kunci_setelan.h"
#include "platform/scene/object.h"
#include "platform/settings/settings_store.h"
#include "shell/setelan.h"

namespace kr {

void informasi_awal::start() {
    settings_store* s = setelan(*this);
    if (s == nullptr) {
        return;
    }
    if (s->read_int(kunci_setelan::informasi_awal) == 1) {
        owner().set_active(false);
    }
    s->write_int(kunci_setelan::informasi_awal, 1);
}

} // namespace kr
