#include "ads/reward_manager.h"

#include "ads/iklan.h"
#include "ads/myads.h"
#include "core/kunci_setelan.h"
#include "platform/device/date_time_text.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"
#include "shell/setelan.h"

#include <chrono>
#include <cmath>
#include <cstdint>

namespace kr {

namespace {

constexpr std::chrono::minutes lama_bebas_iklan{5};

void tampilkan(object* o) {
    if (o != nullptr) {
        o->set_active(true);
    }
}

} // namespace

void reward_manager::reward() {
    tampilkan(reward_obj);
    if (settings_store* s = setelan(*this)) {
        s->write_int(kunci_setelan::ads, 1);
        // The fraction of a second is dropped, so the text holds exactly the instant written.
        const std::chrono::sys_seconds sekarang{
            std::chrono::seconds{static_cast<std::int64_t>(std::floor(runtime().utc_now()))}};
        s->write_text(kunci_setelan::limit_time, format_utc_date_time(sekarang + lama_bebas_iklan));
    }
    if (myads* m = cari_myads(*this)) {
        m->destroybanner();
    }
}

void reward_manager::gagal() {
    tampilkan(gagal_obj);
}

void reward_manager::video_tidak_ada() {
    tampilkan(video_gagal_obj);
}

} // namespace kr
