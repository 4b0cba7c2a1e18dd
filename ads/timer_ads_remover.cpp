#include "ads/timer_ads_remover.h"

#include "core/alur_permainan.h"
#include "core/kunci_setelan.h"
#include "platform/device/date_time_text.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"
#include "shell/setelan.h"

namespace kr {

namespace {
constexpr std::int64_t ms_detik = 1000;
constexpr std::int64_t ms_menit = 60 * ms_detik;
constexpr std::int64_t ms_jam = 60 * ms_menit;
constexpr std::int64_t ms_hari = 24 * ms_jam;
} // namespace

std::int64_t timer_ads_remover::hari() const {
    return timer.count() / ms_hari;
}

void timer_ads_remover::update() {
    settings_store* s = setelan(*this);
    if (s == nullptr) {
        return;
    }
    const std::optional<std::chrono::sys_seconds> akhir =
        parse_utc_date_time(s->read_text(kunci_setelan::limit_time));
    if (!akhir) {
        return;
    }
    const double sisa = static_cast<double>(akhir->time_since_epoch().count()) - runtime().utc_now();
    // Truncated toward zero, so each part below carries the sign of the span.
    timer = std::chrono::milliseconds(static_cast<std::int64_t>(sisa * static_cast<double>(ms_detik)));
    const std::int64_t ms = timer.count();
    const auto jam = static_cast<std::int32_t>(ms / ms_jam % 24);
    const auto menit = static_cast<std::int32_t>(ms / ms_menit % 60);
    const auto detik = static_cast<std::int32_t>(ms / ms_detik % 60);
    hours = dua_digit(jam);
    minutes = dua_digit(menit);
    second = dua_digit(detik);
    if (hari() <= 0 && jam <= 0 && menit <= 0 && detik <= 0) {
        s->write_int(kunci_setelan::ads, 0);
    }
}

} // namespace kr
