#include "ui/wait_set_act.h"

#include "ui/set_act_nact.h"

namespace kr {

void wait_set_act::on_enable() {
    start_routine(tunda());
}

routine wait_set_act::tunda() {
    co_await wait(3.0);
    tampil_sembunyi(obj_active, obj_nonactive);
}

void wait_set_act::active_obj() {
    atur_semua(obj_active, true);
}

void wait_set_act::non_active_obj() {
    atur_semua(obj_nonactive, false);
}

} // namespace kr
