#include "shell/register.h"

#include "platform/scene/registry.h"
#include "shell/bgm.h"
#include "shell/gerbang_dewasa.h"
#include "shell/informasi_awal.h"
#include "shell/loading.h"
#include "shell/login.h"
#include "shell/open_scene.h"
#include "shell/open_url.h"
#include "shell/opening.h"
#include "shell/play_sound.h"
#include "shell/set_perf.h"
#include "shell/sound_btn.h"
#include "shell/sound_setting.h"
#include "shell/sound_volume.h"
#include "shell/suaratombol.h"
#include "shell/tombol_kembali.h"
#include "shell/yes_exit.h"

namespace kr {

void register_shell(registry& types) {
    types.add<opening>("opening")
        .field("scene_name", &opening::scene_name)
        .op("open_scene", &opening::open_scene);
    types.add<loading>("loading").field("load", &loading::load).field("jeda", &loading::jeda);
    types.add<open_scene>("open_scene")
        .field("scene_name", &open_scene::scene_name)
        .op("open", &open_scene::open)
        .op("open_scene_baru", &open_scene::open_scene_baru);
    types.add<open_url>("open_url").op("goto_url", &open_url::goto_url);
    types.add<yes_exit>("yes_exit").op("Quit", &yes_exit::Quit);
    types.add<tombol_kembali>("tombol_kembali").field("on_back", &tombol_kembali::on_back);
    types.add<gerbang_dewasa>("gerbang_dewasa")
        .field("soal", &gerbang_dewasa::soal)
        .field("ketikan", &gerbang_dewasa::ketikan)
        .field("buka", &gerbang_dewasa::buka)
        .op("tanya", &gerbang_dewasa::tanya)
        .op("angka", &gerbang_dewasa::angka)
        .op("tutup", &gerbang_dewasa::tutup);
    types.add<informasi_awal>("informasi_awal");
    types.add<login>("login");

    types.add<bgm>("bgm");
    types.add<sound_setting>("sound_setting")
        .field("nyala", &sound_setting::nyala)
        .field("mati", &sound_setting::mati)
        .op("set_volume", &sound_setting::set_volume);
    types.add<sound_volume>("sound_volume");
    types.add<sound_btn>("sound_btn");
    types.add<suaratombol>("suaratombol").op("tekan", &suaratombol::tekan);
    types.add<play_sound>("play_sound")
        .field("suara", &play_sound::suara)
        .field("OnStart", &play_sound::OnStart)
        .field("untouch", &play_sound::untouch)
        .field("suara_array", &play_sound::suara_array)
        .op("playsound", &play_sound::playsound)
        .op("playsound_array", &play_sound::playsound_array)
        .op("playsound_multi", &play_sound::playsound_multi);

    types.add<set_perf>("set_perf")
        .field("onstart", &set_perf::onstart)
        .field("ondown", &set_perf::ondown)
        .field("onup", &set_perf::onup)
        .field("perf_int", &set_perf::perf_int)
        .field("value_int", &set_perf::value_int)
        .field("perf_float", &set_perf::perf_float)
        .field("value_float", &set_perf::value_float)
        .field("perf_string", &set_perf::perf_string)
        .field("value_string", &set_perf::value_string)
        .field("perf_string_field", &set_perf::perf_string_field)
        .field("value_field", &set_perf::value_field)
        .field("perf_string_tmp_field", &set_perf::perf_string_tmp_field)
        .field("value_tmp_field", &set_perf::value_tmp_field)
        .op("set_float", &set_perf::set_float)
        .op("set_int", &set_perf::set_int)
        .op("set_string", &set_perf::set_string)
        .op("set_string_field", &set_perf::set_string_field)
        .op("set_string_tmp_field", &set_perf::set_string_tmp_field);
}

} // namespace kr
