#include "reference/register.h"

#include "platform/controls/label.h"
#include "platform/controls/slider.h"
#include "platform/media/video_player.h"
#include "platform/scene/registry.h"
#include "reference/mata_uang.h"
#include "reference/nav_control.h"
#include "reference/nav_menu.h"
#include "reference/tracking.h"

namespace kr {

void register_reference(registry& types) {
    types.add<mata_uang>("mata_uang")
        .field("masterline", &mata_uang::masterline)
        .field("parent", &mata_uang::parent)
        .field("pesan", &mata_uang::pesan)
        .op("search", &mata_uang::search)
        .op("reset", &mata_uang::reset);

    types.add<nav_menu>("nav_menu")
        .field("urutan", &nav_menu::urutan)
        .field("no_perf", &nav_menu::no_perf)
        .field("no_reapet", &nav_menu::no_reapet)
        .field("hasil", &nav_menu::hasil)
        .field("nomor", &nav_menu::nomor)
        .op("set_active", &nav_menu::set_active);
    types.add<nav_control>("nav_control")
        .field("nav_menu", &nav_control::nav_menu)
        .field("kontrol", &nav_control::kontrol)
        .field("untouch", &nav_control::untouch)
        .field("no_collider", &nav_control::no_collider)
        .op("control", &nav_control::control);

    types.add<tracking>("tracking")
        .field("video", &tracking::video)
        .field("tombolplay", &tracking::tombolplay)
        .field("tombolpause", &tracking::tombolpause)
        .field("tracker", &tracking::tracker)
        .field("on_drag", &tracking::on_drag)
        .op("OnDrag", &tracking::OnDrag)
        .op("OnUp", &tracking::OnUp);
}

} // namespace kr
