#include "shell/suara.h"

#include "core/alur_permainan.h"
#include "core/kunci_setelan.h"
#include "platform/controls/graphic.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"
#include "shell/setelan.h"

namespace kr {

namespace {

constexpr std::string_view scene_musik = "main";
constexpr std::string_view scene_muat = "loading";
constexpr std::string_view nama_musik = "bgm";
constexpr std::string_view nama_klik = "sfx_klik";

sound_player* suara_dari(const object* obj) {
    return obj == nullptr ? nullptr : obj->get<sound_player>();
}

void bunyikan_klik(const component& c) {
    bunyikan(suara_dari(c.runtime().find(nama_klik)));
}

} // namespace

void bgm::start() {
    if (settings_store* s = setelan(*this)) {
        s->write_int(kunci_setelan::volume_bgm, 1);
    }
    runtime().keep(owner());
}

void bgm::update() {
    sound_player* musik = owner().get<sound_player>();
    if (musik != nullptr && runtime().scene_name() == scene_musik && !musik->is_playing()) {
        musik->play();
    }
}

void sound_setting::update() {
    const settings_store* s = setelan(*this);
    image* gambar = owner().get<image>();
    if (s != nullptr && gambar != nullptr) {
        gambar->tint = s->read_float(kunci_setelan::bgm_volume) != 0.0f ? nyala : mati;
    }
}

void sound_setting::set_volume() {
    if (settings_store* s = setelan(*this)) {
        s->write_float(kunci_setelan::bgm_volume,
                       s->read_float(kunci_setelan::bgm_volume) == 0.0f ? 1.0f : 0.0f);
    }
}

void sound_volume::start() {
    settings_store* s = setelan(*this);
    if (s != nullptr && runtime().scene_name() == scene_muat) {
        s->write_float(kunci_setelan::bgm_volume, 1.0f);
        s->write_float(kunci_setelan::sfx_volume, 1.0f);
    }
}

void sound_volume::update() {
    const settings_store* s = setelan(*this);
    sound_player* pemutar = owner().get<sound_player>();
    if (s != nullptr && pemutar != nullptr) {
        pemutar->set_volume(s->read_float(owner().name() == nama_musik ? kunci_setelan::bgm_volume
                                                                       : kunci_setelan::sfx_volume));
    }
}

void sound_btn::on_pointer_down() {
    bunyikan_klik(*this);
}

void suaratombol::tekan() {
    bunyikan_klik(*this);
}

void play_sound::on_enable() {
    if (OnStart) {
        playsound();
    }
}

void play_sound::on_press() {
    if (!untouch) {
        playsound();
    }
}

void play_sound::playsound() {
    bunyikan(suara);
}

void play_sound::playsound_array(std::int32_t i) {
    if (i >= 0 && static_cast<std::size_t>(i) < suara_array.size()) {
        bunyikan(suara_array[static_cast<std::size_t>(i)]);
    }
}

void play_sound::playsound_multi(const std::string& name) {
    bunyikan(suara_dari(runtime().find(name)));
}

} // namespace kr
