// The scene flow: opening, loading with its presets, scene switches, the first-run panel, exit and links.
#include "core/kunci_setelan.h"
#include "shell/informasi_awal.h"
#include "shell/open_scene.h"
#include "shell/open_url.h"
#include "shell/opening.h"
#include "shell/yes_exit.h"

#include "tests/shell/komponen_fixture.h"
#include "tests/shell/urutan_kunci.h"

#include <gmock/gmock.h>

#include <functional>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;

class pindah_scene : public komponen_fixture {
  protected:
    pindah_scene() {
        write_scene("berikut", R"({"objects": [{"name": "penanda"}]})");
        write_scene("lain", R"({"objects": [{"name": "penanda"}]})");
    }
    void load_loading(float jeda) {
        load(R"({"objects": [{"name": "muat", "components": [
                 {"type": "loading", "load": "berikut", "jeda": )" +
                 std::to_string(jeda) + "}]}]}",
             "loading");
    }
};

TEST_F(pindah_scene, loading_writes_its_five_presets_in_order_then_waits_and_loads_the_next_scene) {
    store.write_float(kunci_setelan::volumeefek, 0.25f);
    load_loading(0.5f);
    EXPECT_EQ(store.read_int(kunci_setelan::sound), 0);
    EXPECT_EQ(store.read_float(kunci_setelan::voicevolume), 1.0f);
    EXPECT_EQ(store.read_float(kunci_setelan::musicvolume), 1.0f);
    EXPECT_EQ(store.read_float(kunci_setelan::volume), 1.0f);
    EXPECT_EQ(store.read_float(kunci_setelan::volumeefek), 0.7f);
    // volumeefek was there before; the four new keys follow in the order they were written.
    EXPECT_THAT(urutan_kunci(store.file()),
                ElementsAre("volumeefek", "sound", "voicevolume", "musicvolume", "volume"));
    EXPECT_EQ(store.entries().size(), 5u);

    wait_seconds(0.45);
    EXPECT_EQ(rt.scene_name(), "loading");
    wait_seconds(0.1);
    EXPECT_EQ(rt.scene_name(), "berikut");
}

TEST_F(pindah_scene, fresh_store_gets_the_presets_in_the_fixed_order) {
    load_loading(1.0f);
    EXPECT_THAT(urutan_kunci(store.file()),
                ElementsAre("sound", "voicevolume", "musicvolume", "volume", "volumeefek"));
}

TEST_F(pindah_scene, with_no_pause_the_next_scene_comes_one_frame_after_the_presets) {
    load_loading(0.0f);
    EXPECT_EQ(store.read_float(kunci_setelan::volumeefek), 0.7f);
    EXPECT_EQ(rt.scene_name(), "loading");
    step();
    EXPECT_EQ(rt.scene_name(), "berikut");
}

TEST_F(pindah_scene, every_switch_loads_its_scene_at_the_end_of_the_frame) {
    const std::string scene =
        canvas_scene(R"(
        {"name": "Pindah", "position": [0, 0], "rect": {"size": [200, 100]},
         "components": [{"type": "touch_area"}, {"type": "open_scene", "scene_name": "berikut"}]},
        {"name": "Baru", "position": [300, 0], "rect": {"size": [200, 100]},
         "components": [{"type": "image"}, {"type": "button", "on_click": [
             {"target": "Canvas/Pindah", "component": "open_scene", "operation": "open_scene_baru",
              "argument": "lain"}]}]})",
                     R"({"name": "Buka", "components": [{"type": "opening", "scene_name": "berikut"}]})");
    struct kasus {
        const char* nama;
        std::function<void()> picu;
        const char* scene;
    };
    const std::vector<kasus> semua{
        {"opening.open_scene", [&] { comp<opening>("Buka").open_scene(); }, "berikut"},
        {"open_scene.open", [&] { comp<open_scene>("Canvas/Pindah").open(); }, "berikut"},
        {"released",
         [&] {
             press("Canvas/Pindah");
             release("Canvas/Pindah");
         },
         "berikut"},
        {"open_scene_baru takes its argument, not the field", [&] { tap("Canvas/Baru"); }, "lain"},
    };
    for (const kasus& k : semua) {
        SCOPED_TRACE(k.nama);
        load(scene);
        k.picu();
        step();
        EXPECT_EQ(rt.scene_name(), k.scene);
    }
}

TEST_F(pindah_scene, a_switch_waits_for_the_end_of_the_frame) {
    load(R"({"objects": [{"name": "Buka", "components": [{"type": "opening", "scene_name": "berikut"}]}]})");
    comp<opening>("Buka").open_scene();
    EXPECT_EQ(rt.scene_name(), "uji");
    ASSERT_NE(rt.find("Buka"), nullptr);
    step();
    EXPECT_EQ(rt.scene_name(), "berikut");
    EXPECT_EQ(rt.find("Buka"), nullptr);
}

TEST_F(pindah_scene, a_press_alone_switches_nothing) {
    load(canvas_scene(R"({"name": "Pindah", "rect": {"size": [200, 100]},
                  "components": [{"type": "touch_area"}, {"type": "open_scene", "scene_name": "berikut"}]})"));
    press("Canvas/Pindah");
    step(3);
    EXPECT_EQ(rt.scene_name(), "uji");
}

constexpr std::string_view scene_panel = R"({"objects": [
    {"name": "Panel", "components": [{"type": "informasi_awal"}]}]})";

TEST_F(pindah_scene, the_first_run_panel_shows_once_after_installation) {
    load(scene_panel);
    EXPECT_TRUE(at("Panel").active_self());
    EXPECT_EQ(store.read_int(kunci_setelan::informasi_awal), 1);
    load(scene_panel);
    EXPECT_FALSE(at("Panel").active_self());
    EXPECT_EQ(store.read_int(kunci_setelan::informasi_awal), 1);
}

TEST_F(pindah_scene, the_first_run_panel_shows_for_any_stored_value_but_one) {
    for (std::int32_t stored : {0, 2, -1}) {
        store.write_int(kunci_setelan::informasi_awal, stored);
        load(scene_panel);
        EXPECT_TRUE(at("Panel").active_self()) << stored;
        EXPECT_EQ(store.read_int(kunci_setelan::informasi_awal), 1);
    }
}

TEST_F(pindah_scene, yes_exit_quits_on_release_and_on_Quit) {
    load(canvas_scene(R"({"name": "Ya", "rect": {"size": [200, 100]},
                  "components": [{"type": "touch_area"}, {"type": "yes_exit"}]})"));
    press("Canvas/Ya");
    EXPECT_FALSE(perangkat.quit_requested());
    release("Canvas/Ya");
    EXPECT_TRUE(perangkat.quit_requested());

    perangkat = device{network_source::forced_off, url_handling::record_only};
    comp<yes_exit>("Canvas/Ya").Quit();
    EXPECT_TRUE(perangkat.quit_requested());
}

TEST_F(pindah_scene, goto_url_hands_only_web_addresses_to_the_device) {
    load(R"({"objects": [{"name": "Tautan", "components": [{"type": "open_url"}]}]})");
    open_url& tautan = comp<open_url>("Tautan");
    tautan.goto_url("https://www.bi.go.id/id/rupiah/");
    tautan.goto_url("file:///etc/passwd");
    tautan.goto_url("https://contoh.example/a b");
    EXPECT_THAT(perangkat.opened(), ElementsAre("https://www.bi.go.id/id/rupiah/"));
}

TEST_F(pindah_scene, the_back_key_calls_its_bindings_only_while_the_object_is_shown) {
    load(R"({"objects": [
        {"name": "Dialog", "active": false},
        {"name": "Kembali", "components": [{"type": "tombol_kembali", "on_back": [
            {"target": "Buka", "component": "set_act_nact", "operation": "active_obj"}]}]},
        {"name": "Buka", "components": [{"type": "set_act_nact", "obj_active": ["Dialog"]}]}]})");
    step(2);
    EXPECT_FALSE(at("Dialog").active_self());
    press_key(key::enter);
    EXPECT_FALSE(at("Dialog").active_self());
    press_key(key::back);
    EXPECT_TRUE(at("Dialog").active_self());

    at("Dialog").set_active(false);
    at("Kembali").set_active(false);
    press_key(key::back);
    EXPECT_FALSE(at("Dialog").active_self());
}

} // namespace
} // namespace kr::testing
