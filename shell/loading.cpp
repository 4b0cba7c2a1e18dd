#include "shell/loading.h"

#include "core/kunci_setelan.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"
#include "shell/setelan.h"

namespace kr {

void loading::start() {
    start_routine(muat());
}

routine loading::muat() {
    if (settings_store* s = setelan(*this)) {
        // The presets, always in this order.
        s->write_int(kunci_setelan::sound, 0);
        s->write_float(kunci_setelan::voicevolume, 1.0f);
        s->write_float(kunci_setelan::musicvolume, 1.0f);
        s->write_float(kunci_setelan::volume, 1.0f);
        s->write_float(kunci_setelan::volumeefek, 0.7f);
    }
    co_await wait(jeda);
    runtime().load_scene(load);
}

} // namespace kr
