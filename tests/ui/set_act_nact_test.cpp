// Show and hide, touch boxes and sprites switched from data.
#include "platform/controls/button.h"
#include "platform/controls/graphic.h"
#include "ui/set_act_nact.h"
#include "ui/set_box.h"
#include "ui/set_sprite.h"

#include "tests/shell/komponen_fixture.h"

namespace kr::testing {
namespace {

class tampil_uji : public komponen_fixture {
  protected:
    // Objects A, B and C start shown, D hidden; `komponen` goes on the pressable object "Pemicu".
    void load_with(std::string_view komponen, bool pemicu_aktif = true) {
        load(canvas_scene(R"(
            {"name": "A"}, {"name": "B"}, {"name": "C"}, {"name": "D", "active": false},
            {"name": "Pemicu", "active": )" +
                          std::string(pemicu_aktif ? "true" : "false") + R"(, "rect": {"size": [200, 100]},
             "components": [{"type": "touch_area"}, )" +
                          std::string(komponen) + "]}"));
    }
    std::string shown() const {
        std::string s;
        for (const char* n : {"A", "B", "C", "D"}) {
            s += at(std::string("Canvas/") + n).active_self() ? n : "-";
        }
        return s;
    }
};

TEST_F(tampil_uji, a_release_shows_first_then_hides_so_an_object_in_both_lists_ends_hidden) {
    load_with(
        R"({"type": "set_act_nact", "obj_active": ["Canvas/D", "Canvas/A"], "obj_nonactive": ["Canvas/A", "Canvas/B"]})");
    EXPECT_EQ(shown(), "ABC-");
    press("Canvas/Pemicu");
    EXPECT_EQ(shown(), "ABC-") << "the press does nothing";
    release("Canvas/Pemicu");
    EXPECT_EQ(shown(), "--CD");
}

TEST_F(tampil_uji, untouch_ignores_the_release_and_its_operation_but_not_the_halves) {
    load_with(
        R"({"type": "set_act_nact", "untouch": true, "obj_active": ["Canvas/D"], "obj_nonactive": ["Canvas/A"]})");
    tap("Canvas/Pemicu");
    comp<set_act_nact>("Canvas/Pemicu").lepas();
    EXPECT_EQ(shown(), "ABC-");
    comp<set_act_nact>("Canvas/Pemicu").active_obj();
    EXPECT_EQ(shown(), "ABCD");
    comp<set_act_nact>("Canvas/Pemicu").non_active_obj();
    EXPECT_EQ(shown(), "-BCD");
}

TEST_F(tampil_uji, onstart_with_a_delay_acts_that_long_after_each_time_the_object_is_shown) {
    load_with(R"({"type": "set_act_nact", "onstart": true, "ondelay": true, "delay_time": 2,
                  "obj_active": ["Canvas/D"], "obj_nonactive": ["Canvas/A"]})",
              false);
    wait_seconds(3);
    EXPECT_EQ(shown(), "ABC-") << "a hidden object does not start";
    at("Canvas/Pemicu").set_active(true);
    wait_seconds(1.95);
    EXPECT_EQ(shown(), "ABC-");
    wait_seconds(0.1);
    EXPECT_EQ(shown(), "-BCD");

    at("Canvas/A").set_active(true);
    at("Canvas/D").set_active(false);
    at("Canvas/Pemicu").set_active(false);
    at("Canvas/Pemicu").set_active(true);
    wait_seconds(2.05);
    EXPECT_EQ(shown(), "-BCD") << "shown again, it acts again";
}

TEST_F(tampil_uji, hiding_the_object_cancels_a_pending_delay_and_each_trigger_waits_on_its_own) {
    load_with(R"({"type": "set_act_nact", "ondelay": true, "delay_time": 1, "obj_active": ["Canvas/D"]})");
    tap("Canvas/Pemicu");
    at("Canvas/Pemicu").set_active(false);
    wait_seconds(1.5);
    EXPECT_EQ(shown(), "ABC-");

    at("Canvas/Pemicu").set_active(true);
    set_act_nact& s = comp<set_act_nact>("Canvas/Pemicu");
    s.on_delay();
    wait_seconds(0.5);
    s.on_delay();
    wait_seconds(0.55);
    EXPECT_EQ(shown(), "ABCD") << "the first call is not pushed back by the second";
    at("Canvas/D").set_active(false);
    wait_seconds(0.5);
    EXPECT_EQ(shown(), "ABCD") << "the second call acts too";
}

TEST_F(tampil_uji, a_specific_entry_is_shown_or_hidden_and_an_index_outside_the_list_changes_nothing) {
    load_with(
        R"({"type": "set_act_nact", "obj_active": ["Canvas/A", "Canvas/D"], "obj_nonactive": ["Canvas/B", null]})");
    set_act_nact& s = comp<set_act_nact>("Canvas/Pemicu");
    for (std::int32_t i : {-1, 2, 100}) {
        s.active_specific_obj(i);
        s.non_active_specific_obj(i);
    }
    s.non_active_specific_obj(1);
    EXPECT_EQ(shown(), "ABC-");
    s.active_specific_obj(1);
    s.non_active_specific_obj(0);
    EXPECT_EQ(shown(), "A-CD");
}

TEST_F(tampil_uji, wait_set_act_acts_three_seconds_after_each_show) {
    load_with(R"({"type": "wait_set_act", "obj_active": ["Canvas/D"], "obj_nonactive": ["Canvas/C"]})");
    wait_seconds(2.9);
    EXPECT_EQ(shown(), "ABC-");
    wait_seconds(0.15);
    EXPECT_EQ(shown(), "AB-D");
    at("Canvas/C").set_active(true);
    at("Canvas/D").set_active(false);
    at("Canvas/Pemicu").set_active(false);
    at("Canvas/Pemicu").set_active(true);
    wait_seconds(2.9);
    EXPECT_EQ(shown(), "ABC-");
    wait_seconds(0.15);
    EXPECT_EQ(shown(), "AB-D");
}

TEST_F(tampil_uji, set_box_switches_touch_boxes_when_it_starts_and_when_released) {
    load(canvas_scene(R"(
        {"name": "A", "components": [{"type": "touch_area", "enabled": false}]},
        {"name": "B", "components": [{"type": "touch_area"}]},
        {"name": "Saklar", "rect": {"size": [200, 100]},
         "components": [{"type": "touch_area"}, {"type": "set_box", "onstart": true,
                         "obj_active": ["Canvas/A"], "obj_nonactive": ["Canvas/B", "Canvas/A"]}]},
        {"name": "Lagi", "position": [300, 0], "rect": {"size": [200, 100]},
         "components": [{"type": "touch_area"}, {"type": "set_box", "obj_active": ["Canvas/B"]}]})"));
    EXPECT_FALSE(comp<touch_area>("Canvas/A").enabled) << "enabled first, then disabled";
    EXPECT_FALSE(comp<touch_area>("Canvas/B").enabled);
    tap("Canvas/Lagi");
    EXPECT_TRUE(comp<touch_area>("Canvas/B").enabled);
    comp<set_box>("Canvas/Saklar").active_obj_box();
    EXPECT_TRUE(comp<touch_area>("Canvas/A").enabled);
    tap("Canvas/Saklar");
    EXPECT_FALSE(comp<touch_area>("Canvas/A").enabled);
    EXPECT_FALSE(comp<touch_area>("Canvas/B").enabled);
}

TEST_F(tampil_uji, set_sprite_stops_drawing_sprites_and_leaves_their_objects_active) {
    load(canvas_scene(R"(
        {"name": "A", "components": [{"type": "sprite", "enabled": false}]},
        {"name": "B", "components": [{"type": "sprite"}]},
        {"name": "Saklar", "rect": {"size": [200, 100]},
         "components": [{"type": "touch_area"},
                        {"type": "set_sprite", "obj_active": ["Canvas/A"], "obj_nonactive": ["Canvas/B"]}]})"));
    tap("Canvas/Saklar");
    EXPECT_TRUE(comp<sprite>("Canvas/A").enabled);
    EXPECT_FALSE(comp<sprite>("Canvas/B").enabled);
    EXPECT_TRUE(at("Canvas/B").active_self());
    comp<sprite>("Canvas/B").enabled = true;
    set_sprite& saklar = comp<set_sprite>("Canvas/Saklar");
    saklar.untouch = true;
    tap("Canvas/Saklar");
    saklar.lepas();
    EXPECT_TRUE(comp<sprite>("Canvas/B").enabled) << "untouch ignores the release";
    saklar.non_active_obj_sprite();
    EXPECT_FALSE(comp<sprite>("Canvas/B").enabled);
}

} // namespace
} // namespace kr::testing
