#include "ui/set_act_nact.h"

#include "platform/scene/object.h"

namespace kr {

namespace {

void atur_satu(const std::vector<object*>& daftar, std::int32_t indeks, bool aktif) {
    if (indeks >= 0 && static_cast<std::size_t>(indeks) < daftar.size() &&
        daftar[static_cast<std::size_t>(indeks)] != nullptr) {
        daftar[static_cast<std::size_t>(indeks)]->set_active(aktif);
    }
}

} // namespace

void atur_semua(const std::vector<object*>& daftar, bool aktif) {
    for (object* o : daftar) {
        if (o != nullptr) {
            o->set_active(aktif);
        }
    }
}

void tampil_sembunyi(const std::vector<object*>& tampil, const std::vector<object*>& sembunyi) {
    atur_semua(tampil, true);
    atur_semua(sembunyi, false);
}

void set_act_nact::on_enable() {
    if (onstart) {
        picu();
    }
}

void set_act_nact::lepas() {
    if (!untouch) {
        picu();
    }
}

void set_act_nact::picu() {
    if (ondelay) {
        on_delay();
    } else {
        tampil_sembunyi(obj_active, obj_nonactive);
    }
}

void set_act_nact::on_delay() {
    start_routine(tunda());
}

routine set_act_nact::tunda() {
    co_await wait(delay_time);
    tampil_sembunyi(obj_active, obj_nonactive);
}

void set_act_nact::active_obj() {
    atur_semua(obj_active, true);
}

void set_act_nact::non_active_obj() {
    atur_semua(obj_nonactive, false);
}

void set_act_nact::active_specific_obj(std::int32_t a) {
    atur_satu(obj_active, a, true);
}

void set_act_nact::non_active_specific_obj(std::int32_t a) {
    atur_satu(obj_nonactive, a, false);
}

} // namespace kr
