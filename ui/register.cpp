#include "ui/register.h"

#include "platform/scene/registry.h"
#include "ui/bacakan.h"
#include "ui/cara_bermain.h"
#include "ui/flexible_box_layout.h"
#include "ui/play_anim.h"
#include "ui/screen.h"
#include "ui/screen_3D.h"
#include "ui/set_act_nact.h"
#include "ui/set_box.h"
#include "ui/set_color.h"
#include "ui/set_pos.h"
#include "ui/set_scale.h"
#include "ui/set_sprite.h"
#include "ui/setelan_bacakan.h"
#include "ui/setvaluescroll.h"
#include "ui/tombolgelap.h"
#include "ui/tombolscale.h"
#include "ui/wait_set_act.h"

namespace kr {

void register_ui(registry& types) {
    types.add<screen>("screen");
    types.add<screen_3D>("screen_3D");
    types.add<flexible_box_layout>("flexible_box_layout");

    types.add<bacakan>("bacakan")
        .field("teks", &bacakan::teks)
        .field("sumber", &bacakan::sumber)
        .field("awalan", &bacakan::awalan)
        .field("otomatis", &bacakan::otomatis)
        .field("tanda_bicara", &bacakan::tanda_bicara)
        .field("tunggu", &bacakan::tunggu)
        .op("baca", &bacakan::baca)
        .op("berhenti", &bacakan::berhenti);
    types.add<cara_bermain>("cara_bermain")
        .field("kunci", &cara_bermain::kunci)
        .field("permainan", &cara_bermain::permainan)
        .field("suara", &cara_bermain::suara)
        .op("tampilkan", &cara_bermain::tampilkan)
        .op("mulai", &cara_bermain::mulai);
    types.add<setelan_bacakan>("setelan_bacakan")
        .field("tulisan", &setelan_bacakan::tulisan)
        .field("teks_nyala", &setelan_bacakan::teks_nyala)
        .field("teks_mati", &setelan_bacakan::teks_mati)
        .field("nyala", &setelan_bacakan::nyala)
        .field("mati", &setelan_bacakan::mati)
        .op("ganti", &setelan_bacakan::ganti);

    types.add<set_act_nact>("set_act_nact")
        .field("obj_active", &set_act_nact::obj_active)
        .field("obj_nonactive", &set_act_nact::obj_nonactive)
        .field("untouch", &set_act_nact::untouch)
        .field("onstart", &set_act_nact::onstart)
        .field("ondelay", &set_act_nact::ondelay)
        .field("delay_time", &set_act_nact::delay_time)
        .op("lepas", &set_act_nact::lepas)
        .op("on_delay", &set_act_nact::on_delay)
        .op("active_obj", &set_act_nact::active_obj)
        .op("non_active_obj", &set_act_nact::non_active_obj)
        .op("active_specific_obj", &set_act_nact::active_specific_obj)
        .op("non_active_specific_obj", &set_act_nact::non_active_specific_obj);
    types.add<wait_set_act>("wait_set_act")
        .field("obj_active", &wait_set_act::obj_active)
        .field("obj_nonactive", &wait_set_act::obj_nonactive)
        .op("active_obj", &wait_set_act::active_obj)
        .op("non_active_obj", &wait_set_act::non_active_obj);
    types.add<set_box>("set_box")
        .field("obj_active", &set_box::obj_active)
        .field("obj_nonactive", &set_box::obj_nonactive)
        .field("untouch", &set_box::untouch)
        .field("onstart", &set_box::onstart)
        .op("lepas", &set_box::lepas)
        .op("active_obj_box", &set_box::active_obj_box)
        .op("non_active_obj_box", &set_box::non_active_obj_box);
    types.add<set_sprite>("set_sprite")
        .field("obj_active", &set_sprite::obj_active)
        .field("obj_nonactive", &set_sprite::obj_nonactive)
        .field("untouch", &set_sprite::untouch)
        .op("lepas", &set_sprite::lepas)
        .op("active_obj_sprite", &set_sprite::active_obj_sprite)
        .op("non_active_obj_sprite", &set_sprite::non_active_obj_sprite);
    types.add<set_color>("set_color")
        .field("color1", &set_color::color1)
        .field("color2", &set_color::color2)
        .field("gambar", &set_color::gambar)
        .field("sprite", &set_color::sprite)
        .op("set1", &set_color::set1)
        .op("set2", &set_color::set2);
    types.add<set_pos>("set_pos")
        .field("obj", &set_pos::obj)
        .field("pos", &set_pos::pos)
        .field("pos_x", &set_pos::pos_x)
        .field("pos_y", &set_pos::pos_y)
        .field("pos_z", &set_pos::pos_z)
        .field("set_x", &set_pos::set_x)
        .field("set_y", &set_pos::set_y)
        .field("Set_Pos", &set_pos::Set_Pos)
        .op("Set_Position", &set_pos::Set_Position);
    types.add<set_scale>("set_scale")
        .field("obj", &set_scale::obj)
        .field("size", &set_scale::size)
        .field("onstart", &set_scale::onstart)
        .field("ondown", &set_scale::ondown)
        .field("onwait", &set_scale::onwait)
        .op("scale", &set_scale::scale);
    types.add<play_anim>("play_anim")
        .field("animasi", &play_anim::animasi)
        .field("statename", &play_anim::statename)
        .field("layer", &play_anim::layer)
        .field("time", &play_anim::time)
        .field("stop_on_awake", &play_anim::stop_on_awake)
        .op("stop_animasi", &play_anim::stop_animasi)
        .op("play_animasi", &play_anim::play_animasi);
    types.add<setvaluescroll>("setvaluescroll")
        .field("value", &setvaluescroll::value)
        .field("onstart", &setvaluescroll::onstart)
        .field("untouch", &setvaluescroll::untouch)
        .op("set_scroll", &setvaluescroll::set_scroll);

    types.add<tombolgelap>("tombolgelap")
        .field("triD", &tombolgelap::triD)
        .op("tekan", &tombolgelap::tekan)
        .op("normal", &tombolgelap::normal);
    types.add<tombolscale>("tombolscale")
        .field("scale", &tombolscale::scale)
        .field("pencet_gepeng", &tombolscale::pencet_gepeng)
        .field("Xawal", &tombolscale::Xawal)
        .field("Yawal", &tombolscale::Yawal);
}

} // namespace kr
