// Music across scenes, the music toggle, volume appliers and click sounds.
#include "core/kunci_setelan.h"
#include "platform/controls/graphic.h"
#include "platform/controls/sound_player.h"
#include "shell/play_sound.h"
#include "shell/suaratombol.h"

#include "tests/shell/komponen_fixture.h"

#include <gmock/gmock.h>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::string_view scene_musik = R"({"objects": [
    {"name": "bgm", "components": [{"type": "sound_player", "clip": "musik", "loop": true},
                                   {"type": "bgm"}, {"type": "sound_volume"}]}]})";
constexpr std::string_view scene_kosong = R"({"objects": [{"name": "isi"}]})";

using suara = komponen_fixture;

TEST_F(suara, the_music_object_marks_its_start_and_lives_on_across_scenes) {
    load(scene_musik, "opening");
    EXPECT_EQ(store.read_int(kunci_setelan::volume_bgm), 1);
    EXPECT_TRUE(at("bgm").persistent());
    load(scene_kosong, "loading");
    ASSERT_NE(rt.find("bgm"), nullptr);
    EXPECT_THAT(audio.dimainkan, IsEmpty()) << "the music starts only in the scene main";
}

TEST_F(suara, the_music_starts_in_main_plays_on_and_starts_again_once_it_has_stopped) {
    load(scene_musik, "opening");
    load(scene_kosong, "main");
    step(30);
    EXPECT_THAT(audio.dimainkan, ElementsAre("musik"));
    load(scene_kosong, "lain");
    load(scene_kosong, "main");
    EXPECT_THAT(audio.dimainkan, ElementsAre("musik")) << "music that plays is not restarted";
    audio.selesai(audio.voice_terakhir());
    load(scene_kosong, "lain");
    step(5);
    EXPECT_THAT(audio.dimainkan, ElementsAre("musik")) << "outside main a stopped music stays stopped";
    load(scene_kosong, "main");
    EXPECT_THAT(audio.dimainkan, ElementsAre("musik", "musik"));
}

TEST_F(suara, music_already_playing_when_main_opens_is_not_restarted) {
    load(scene_musik, "opening");
    comp<sound_player>("bgm").play();
    load(scene_kosong, "main");
    step(5);
    EXPECT_THAT(audio.dimainkan, ElementsAre("musik"));
}

constexpr std::string_view tombol_musik = R"(
    {"name": "Musik", "rect": {"size": [120, 120]},
     "components": [{"type": "image", "sprite": "musik"},
                    {"type": "sound_setting", "nyala": "#ffcc00", "mati": "#808080"},
                    {"type": "button", "on_click": [
                        {"target": "Canvas/Musik", "component": "sound_setting", "operation": "set_volume"}]}]})";

TEST_F(suara, the_toggle_flips_the_music_volume_and_its_colour_follows_the_store) {
    const color nyala{1.0f, 0.8f, 0.0f, 1.0f};
    const color mati{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f};
    struct kasus {
        std::optional<float> tersimpan;
        color warna_awal;
        float sesudah;
        color warna_sesudah;
    };
    for (const kasus& k : std::vector<kasus>{{std::nullopt, mati, 1.0f, nyala},
                                             {0.0f, mati, 1.0f, nyala},
                                             {0.5f, nyala, 0.0f, mati},
                                             {1.0f, nyala, 0.0f, mati}}) {
        SCOPED_TRACE(k.tersimpan.value_or(-1.0f));
        if (k.tersimpan) {
            store.write_float(kunci_setelan::bgm_volume, *k.tersimpan);
        }
        load(canvas_scene(tombol_musik));
        EXPECT_EQ(comp<image>("Canvas/Musik").tint, k.warna_awal);
        tap("Canvas/Musik");
        EXPECT_EQ(store.read_float(kunci_setelan::bgm_volume), k.sesudah);
        step();
        EXPECT_EQ(comp<image>("Canvas/Musik").tint, k.warna_sesudah);
        tap("Canvas/Musik");
        EXPECT_EQ(store.read_float(kunci_setelan::bgm_volume), k.sesudah == 0.0f ? 1.0f : 0.0f);
    }
}

constexpr std::string_view scene_volume = R"({"objects": [
    {"name": "bgm", "components": [{"type": "sound_player", "clip": "musik"}, {"type": "sound_volume"}]},
    {"name": "efek", "components": [{"type": "sound_player", "clip": "klik"}, {"type": "sound_volume"}]}]})";

TEST_F(suara, appliers_reset_both_volumes_only_when_they_start_in_loading) {
    load(scene_volume, "main");
    EXPECT_THAT(store.entries(), IsEmpty());
    load(scene_volume, "loading");
    EXPECT_EQ(store.read_float(kunci_setelan::bgm_volume), 1.0f);
    EXPECT_EQ(store.read_float(kunci_setelan::sfx_volume), 1.0f);
}

TEST_F(suara, appliers_copy_the_music_volume_to_bgm_and_the_effect_volume_to_the_rest_every_frame) {
    store.write_float(kunci_setelan::bgm_volume, 0.25f);
    store.write_float(kunci_setelan::sfx_volume, 0.75f);
    load(scene_volume, "main");
    comp<sound_player>("bgm").play();
    comp<sound_player>("efek").play();
    step();
    EXPECT_EQ(audio.volume_terakhir("musik"), 0.25f);
    EXPECT_EQ(audio.volume_terakhir("klik"), 0.75f);
    store.write_float(kunci_setelan::bgm_volume, 0.0f);
    step();
    EXPECT_EQ(audio.volume_terakhir("musik"), 0.0f);
    EXPECT_EQ(comp<sound_player>("efek").volume, 0.75f);
}

constexpr std::string_view tombol_klik = R"(
    {"name": "Tombol", "rect": {"size": [200, 100]},
     "components": [{"type": "image"}, {"type": "button"}, {"type": "sound_btn"}]},
    {"name": "Benda", "position": [300, 0], "rect": {"size": [200, 100]},
     "components": [{"type": "touch_area"}, {"type": "suaratombol"}]})";
constexpr std::string_view klik =
    R"({"name": "sfx_klik", "components": [{"type": "sound_player", "clip": "klik"}]})";

TEST_F(suara, a_pointer_down_on_a_control_or_a_press_on_an_object_clicks) {
    load(canvas_scene(tombol_klik, klik));
    press("Canvas/Tombol");
    EXPECT_THAT(audio.dimainkan, ElementsAre("klik"));
    release("Canvas/Tombol");
    press("Canvas/Benda");
    release("Canvas/Benda");
    comp<suaratombol>("Canvas/Benda").tekan();
    EXPECT_THAT(audio.dimainkan, ElementsAre("klik", "klik", "klik"));
}

TEST_F(suara, without_an_active_sfx_klik_nothing_clicks_and_nothing_fails) {
    load(canvas_scene(tombol_klik));
    tap("Canvas/Tombol");
    tap("Canvas/Benda");
    std::string hidden(klik);
    hidden.insert(1, R"("active": false, )");
    load(canvas_scene(tombol_klik, hidden));
    tap("Canvas/Tombol");
    EXPECT_THAT(audio.dimainkan, IsEmpty());
}

constexpr std::string_view scene_play_sound = R"(
    {"name": "A", "components": [{"type": "sound_player", "clip": "a"}]},
    {"name": "B", "components": [{"type": "sound_player", "clip": "b"}]},
    {"name": "Pemutar", "rect": {"size": [200, 100]}, "active": false,
     "components": [{"type": "touch_area"},
                    {"type": "play_sound", "suara": "Canvas/A", "OnStart": true, "untouch": false,
                     "suara_array": ["Canvas/A", "Canvas/B"]}]},
    {"name": "Diam", "position": [300, 0], "rect": {"size": [200, 100]},
     "components": [{"type": "touch_area"}, {"type": "play_sound", "suara": "Canvas/A", "untouch": true}]})";

TEST_F(suara, play_sound_plays_on_show_on_press_by_index_and_by_name) {
    load(canvas_scene(scene_play_sound));
    EXPECT_THAT(audio.dimainkan, IsEmpty());
    at("Canvas/Pemutar").set_active(true);
    at("Canvas/Pemutar").set_active(false);
    at("Canvas/Pemutar").set_active(true);
    EXPECT_THAT(audio.dimainkan, ElementsAre("a", "a")) << "OnStart plays each time the object is shown";
    audio.dimainkan.clear();

    tap("Canvas/Pemutar");
    tap("Canvas/Diam");
    EXPECT_THAT(audio.dimainkan, ElementsAre("a")) << "untouch ignores the press";
    audio.dimainkan.clear();

    play_sound& p = comp<play_sound>("Canvas/Pemutar");
    for (std::int32_t i : {1, 0, -1, 2}) {
        p.playsound_array(i);
    }
    p.playsound_multi("B");
    p.playsound_multi("Tidak Ada");
    p.playsound();
    EXPECT_THAT(audio.dimainkan, ElementsAre("b", "a", "b", "a"));
}

} // namespace
} // namespace kr::testing
