// Moving, scaling, recolouring, animation states and scroll positions set from data.
#include "platform/controls/animation_player.h"
#include "platform/controls/graphic.h"
#include "platform/controls/layout.h"
#include "platform/device/resources.h"
#include "ui/play_anim.h"
#include "ui/set_color.h"
#include "ui/set_pos.h"
#include "ui/set_scale.h"
#include "ui/setvaluescroll.h"

#include "tests/shell/komponen_fixture.h"

#include <filesystem>
#include <fstream>

namespace kr::testing {
namespace {

using ubah = komponen_fixture;

// Two movers under a shifted, doubled parent, two targets elsewhere, and a pressable trigger.
std::string scene_pindah(std::string_view flags) {
    return canvas_scene(R"({"name": "Pemicu", "rect": {"size": [200, 100]},
                     "components": [{"type": "touch_area"}, {"type": "set_pos", )" +
                            std::string(flags) + R"( "obj": ["Induk/O1", "Induk/O2"], "pos": ["T1", "T2"],
                      "pos_x": 10, "pos_y": 20, "pos_z": 30}]})",
                        R"({"name": "Induk", "position": [1, 1, 1], "scale": [2, 2, 2], "children": [
                        {"name": "O1", "position": [1, 2, 3]}, {"name": "O2", "position": [4, 5, 6]}]},
                    {"name": "T1", "position": [-3, 7, 0]}, {"name": "T2", "position": [9, -9, 2]})");
}

TEST_F(ubah, set_pos_sets_one_local_axis_in_order_of_precedence) {
    struct kasus {
        const char* flags;
        vec3 o1;
        vec3 o2;
    };
    for (const kasus& k : std::vector<kasus>{{R"("set_x": true, "set_y": true,)", {10, 2, 3}, {10, 5, 6}},
                                             {R"("set_y": true,)", {1, 20, 3}, {4, 20, 6}},
                                             {"", {1, 2, 30}, {4, 5, 30}}}) {
        SCOPED_TRACE(k.flags);
        load(scene_pindah(k.flags));
        tap("Canvas/Pemicu");
        EXPECT_EQ(at("Induk/O1").local_position(), k.o1);
        EXPECT_EQ(at("Induk/O2").local_position(), k.o2);
    }
}

TEST_F(ubah, with_Set_Pos_every_object_ends_at_its_targets_world_position) {
    load(scene_pindah(R"("Set_Pos": true,)"));
    comp<set_pos>("Canvas/Pemicu").Set_Position();
    EXPECT_EQ(at("Induk/O1").world_position(), (vec3{-3, 7, 0}));
    EXPECT_EQ(at("Induk/O2").world_position(), (vec3{9, -9, 2}));
}

TEST_F(ubah, set_color_recolours_only_what_the_scene_gave_it) {
    load(canvas_scene(R"(
        {"name": "Gambar", "rect": {"size": [100, 100]}, "components": [{"type": "image", "color": "#ffffff"}]},
        {"name": "Sprite", "components": [{"type": "sprite", "color": "#ffffff"}]},
        {"name": "Hanya Sprite", "components": [{"type": "set_color", "color1": "#ff0000", "color2": "#0000ff",
                                                  "sprite": "Canvas/Sprite"}]},
        {"name": "Keduanya", "components": [{"type": "set_color", "color1": "#ff0000", "color2": [0, 1, 0, 0.5],
                                              "gambar": "Canvas/Gambar", "sprite": "Canvas/Sprite"}]},
        {"name": "Kosong", "components": [{"type": "set_color", "color1": "#ff0000"}]})"));
    const color putih{};
    const color merah{1, 0, 0, 1};
    comp<set_color>("Canvas/Hanya Sprite").set1();
    EXPECT_EQ(comp<sprite>("Canvas/Sprite").tint, merah);
    EXPECT_EQ(comp<image>("Canvas/Gambar").tint, putih);
    comp<set_color>("Canvas/Kosong").set1();
    comp<set_color>("Canvas/Kosong").set2();
    EXPECT_EQ(comp<sprite>("Canvas/Sprite").tint, merah);
    comp<set_color>("Canvas/Keduanya").set2();
    EXPECT_EQ(comp<sprite>("Canvas/Sprite").tint, (color{0, 1, 0, 0.5f}));
    EXPECT_EQ(comp<image>("Canvas/Gambar").tint, (color{0, 1, 0, 0.5f}));
}

constexpr std::string_view scene_skala = R"(
    {"name": "A", "rect": {"size": [50, 50]}}, {"name": "B", "rect": {"size": [50, 50]}},
    {"name": "Tunggu", "active": false, "components": [{"type": "set_scale", "obj": ["Canvas/A", "Canvas/B"],
                                                         "size": [2, 3, 4], "onstart": true, "onwait": true}]},
    {"name": "Tekan", "rect": {"size": [200, 100]}, "position": [300, 0],
     "components": [{"type": "touch_area"}, {"type": "set_scale", "obj": ["Canvas/A"], "size": [0.5, 0.5, 1],
                                             "ondown": true}]})";

TEST_F(ubah, set_scale_with_onwait_rescales_just_before_three_seconds_after_the_show) {
    load(canvas_scene(scene_skala));
    at("Canvas/Tunggu").set_active(true);
    wait_seconds(2.95);
    EXPECT_EQ(at("Canvas/A").local_scale(), (vec3{1, 1, 1}));
    wait_seconds(0.05);
    EXPECT_EQ(at("Canvas/A").local_scale(), (vec3{2, 3, 4}));
    EXPECT_EQ(at("Canvas/B").local_scale(), (vec3{2, 3, 4}));
}

TEST_F(ubah, hiding_the_object_before_then_cancels_the_rescale) {
    load(canvas_scene(scene_skala));
    at("Canvas/Tunggu").set_active(true);
    wait_seconds(2.5);
    at("Canvas/Tunggu").set_active(false);
    wait_seconds(1.0);
    EXPECT_EQ(at("Canvas/A").local_scale(), (vec3{1, 1, 1}));
}

TEST_F(ubah, set_scale_with_ondown_scales_on_the_press) {
    load(canvas_scene(scene_skala));
    press("Canvas/Tekan");
    EXPECT_EQ(at("Canvas/A").local_scale(), (vec3{0.5f, 0.5f, 1}));
    EXPECT_EQ(at("Canvas/B").local_scale(), (vec3{1, 1, 1}));
}

// "lari" grows its object from 1 to 3 in one second; "lompat" moves it from x 0 to 100 in two.
constexpr std::string_view animasi_gerak = R"({"states": [
    {"name": "lari", "tracks": [{"path": "", "property": "scale", "keys": [[0, 1], [1, 3]]}]},
    {"name": "lompat", "tracks": [{"path": "", "property": "position", "keys": [[0, 0, 0], [2, 100, 0]]}]}]})";

TEST_F(ubah, play_anim_plays_each_listed_state_on_its_layer_from_its_time_and_stop_on_awake_freezes) {
    std::filesystem::create_directories(folder.path() / "assets" / "animations");
    std::ofstream(folder.path() / "assets" / "animations" / "gerak.json") << animasi_gerak;
    resources aset{folder.path()};
    rt.services().assets = &aset;
    load(canvas_scene(R"(
        {"name": "P1", "rect": {"size": [10, 10]}, "components": [{"type": "animation_player", "animation": "gerak"}]},
        {"name": "P2", "rect": {"size": [10, 10]}, "components": [{"type": "animation_player", "animation": "gerak"}]},
        {"name": "P3", "rect": {"size": [10, 10]}, "components": [{"type": "animation_player", "animation": "gerak"}]},
        {"name": "Anim", "rect": {"size": [200, 100]}, "position": [300, 0], "active": false,
         "components": [{"type": "touch_area"},
                        {"type": "play_anim", "animasi": ["Canvas/P1", "Canvas/P2", "Canvas/P3"],
                         "statename": ["lari", "lompat"], "layer": [0, 1, 0], "time": [0.5, 0.5, 0],
                         "stop_on_awake": true}]})"));
    at("Canvas/Anim").set_active(true);
    const vec3 frozen = at("Canvas/P1").local_scale();
    step(10);
    for (const char* p : {"Canvas/P1", "Canvas/P2", "Canvas/P3"}) {
        EXPECT_EQ(comp<animation_player>(p).speed, 0.0f) << p;
        EXPECT_EQ(at(p).local_scale(), frozen) << p << " stays where it was";
    }

    comp<play_anim>("Canvas/Anim").play_animasi();
    EXPECT_EQ(comp<animation_player>("Canvas/P1").speed, 1.0f);
    EXPECT_EQ(at("Canvas/P1").local_scale(), (vec3{2, 2, 2})) << "half way through lari";
    EXPECT_EQ(at("Canvas/P2").local_position().x, 50.0f) << "half way through lompat";
    EXPECT_EQ(comp<animation_player>("Canvas/P2").state, "")
        << "lompat went to layer 1, layer 0 keeps its state";
    EXPECT_EQ(comp<animation_player>("Canvas/P3").speed, 0.0f)
        << "a player without a state name is left alone";

    comp<play_anim>("Canvas/Anim").stop_animasi();
    tap("Canvas/Anim");
    EXPECT_EQ(comp<animation_player>("Canvas/P2").speed, 1.0f) << "the release plays them too";
    rt.services().assets = nullptr;
}

TEST_F(ubah, setvaluescroll_sets_the_position_a_tenth_of_a_second_after_each_trigger) {
    load(canvas_scene(R"({"name": "Daftar", "rect": {"size": [400, 300]}, "active": false,
                   "components": [{"type": "touch_area"}, {"type": "scroll_view", "content": "Canvas/Daftar/Isi"},
                                  {"type": "setvaluescroll", "value": 0.25, "onstart": true}],
                   "children": [{"name": "Isi", "rect": {"size": [400, 1200]}}]})"));
    scroll_view& view = comp<scroll_view>("Canvas/Daftar");
    at("Canvas/Daftar").set_active(true);
    step(3);
    EXPECT_EQ(view.vertical_position, 1.0f);
    wait_seconds(0.1);
    EXPECT_EQ(view.vertical_position, 0.25f);

    comp<setvaluescroll>("Canvas/Daftar").set_scroll(0.0f);
    wait_seconds(0.12);
    EXPECT_EQ(view.vertical_position, 0.0f);
    tap("Canvas/Daftar");
    wait_seconds(0.12);
    EXPECT_EQ(view.vertical_position, 0.25f);
}

} // namespace
} // namespace kr::testing
