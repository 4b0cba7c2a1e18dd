// Strict scene loading: what a well-formed file gives, and the one message a malformed one gives.
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/slider.h"
#include "platform/scene/camera.h"

#include "tests/platform/scene/scene_fixture.h"

#include <gmock/gmock.h>

namespace kr::testing {
namespace {

using ::testing::HasSubstr;
using namespace std::string_view_literals;

class scene_loader : public scene_fixture {};

TEST_F(scene_loader, reads_objects_rectangles_components_and_every_kind_of_value) {
    load(R"({"objects": [
        {"name": "Main Camera", "position": [1, 2, -10],
         "components": [{"type": "camera", "orthographic_size": 4.5, "background": "#336699"}]},
        {"name": "Canvas", "rect": {"size": [1280, 720]},
         "components": [{"type": "canvas", "camera": "Main Camera"}],
         "children": [
            {"name": "Title", "position": [0, -20], "scale": [2, 2],
             "rect": {"size": [400, 120], "anchor": "top"},
             "components": [{"type": "label", "text": "Halo\nDunia", "font_size": 40, "align": "top_left",
                             "color": [1, 0.5, 0, 0.25], "wrap": false}]},
            {"name": "Strip", "rect": {"size": [0, 80], "anchor": "stretch_bottom", "pivot": [0.5, 0]}},
            {"name": "Free", "rect": {"anchor_min": [0.25, 0.5], "anchor_max": [0.75, 0.5]}}]}],
      "templates": [{"name": "5000", "components": [{"type": "label", "text": "Rp5.000"}]}]})");
    const camera& cam = comp<camera>("Main Camera");
    EXPECT_FLOAT_EQ(cam.orthographic_size, 4.5f);
    EXPECT_NEAR(cam.background.r, 0x33 / 255.0f, 1e-6);
    EXPECT_NEAR(cam.background.b, 0x99 / 255.0f, 1e-6);
    EXPECT_EQ(at("Main Camera").world_position(), (vec3{1.0f, 2.0f, -10.0f}));
    EXPECT_EQ(comp<canvas>("Canvas").view, &cam);

    const object& title = at("Canvas/Title");
    const label& l = *title.get<label>();
    EXPECT_EQ(l.text, "Halo\nDunia");
    EXPECT_EQ(l.font_size, 40);
    EXPECT_EQ(l.align, text_align::top_left);
    EXPECT_EQ(l.tint, (color{1.0f, 0.5f, 0.0f, 0.25f}));
    EXPECT_FALSE(l.wrap);
    // A rectangle's position is the pivot's offset from its anchor; a preset anchor brings its own pivot.
    EXPECT_EQ(title.rect()->anchored_position, (vec2{0.0f, -20.0f}));
    EXPECT_EQ(title.rect()->pivot, (vec2{0.5f, 1.0f}));
    EXPECT_EQ(title.local_scale(), (vec3{2.0f, 2.0f, 1.0f}));
    EXPECT_EQ(at("Canvas/Strip").rect()->anchor_max, (vec2{1.0f, 0.0f}));
    EXPECT_EQ(at("Canvas/Strip").rect()->pivot, (vec2{0.5f, 0.0f}));
    EXPECT_EQ(at("Canvas/Free").rect()->pivot, (vec2{0.5f, 0.5f}));
    ASSERT_NE(rt.find_template("5000"), nullptr);
    EXPECT_FALSE(rt.find_template("5000")->active_in_hierarchy());
}

TEST_F(scene_loader, bindings_keep_their_argument_or_take_the_events_value) {
    load(R"({"objects": [
        {"name": "Game", "components": [{"type": "recorder", "tag": "game"}]},
        {"name": "Canvas", "rect": {"size": [100, 100]}, "children": [
            {"name": "Go", "rect": {"size": [10, 10]}, "components": [{"type": "button", "on_click": [
                {"target": "Game", "component": "recorder", "operation": "count", "argument": 5000},
                {"target": "Game", "component": "recorder", "operation": "ping"}]}]},
            {"name": "Volume", "rect": {"size": [10, 10]}, "components": [{"type": "slider", "on_value_changed": [
                {"target": "Game", "component": "recorder", "operation": "say"}]}]}]}]})");
    take_log();
    invoke(comp<button>("Canvas/Go").on_click);
    invoke(comp<slider>("Canvas/Volume").on_value_changed, "dari slider");
    EXPECT_THAT(take_log(), ::testing::ElementsAre("game.count 5000", "game.ping", "game.say dari slider"));
}

struct malformed {
    const char* what;
    std::string_view scene;
    const char* message;
};

// One object "A" under the top-level "objects", so every place reads objects[0] (A)….
const malformed malformed_scenes[] = {
    {"not JSON", R"({"objects": [)", "test.json: not valid JSON: "},
    {"not JSON, place", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}", "(line 3, column 18)"},
    {"not an object", R"([1, 2])", "test.json: expected a JSON object with \"objects\""},
    {"unknown top-level member", R"({"objects": [], "things": []})",
     "test.json: things: unknown member (expected \"objects\" or \"templates\")"},
    {"objects not a list", R"({"objects": {"name": "A"}})", "test.json: objects: expected a list of objects"},
    {"no name", R"({"objects": [{"active": true}]})",
     "test.json: objects[0]: expected a non-empty text \"name\""},
    {"unknown object member", R"({"objects": [{"name": "A", "colour": 1}]})",
     "test.json: objects[0] (A): unknown member \"colour\" (expected name, active, persistent"},
    {"bad position", R"({"objects": [{"name": "A", "position": [1]}]})",
     "test.json: objects[0] (A).position: expected a vector [x, y] or [x, y, z]"},
    {"flag given as text", R"({"objects": [{"name": "A", "active": "yes"}]})",
     "test.json: objects[0] (A).active: expected a flag (true or false)"},
    {"unknown anchor", R"({"objects": [{"name": "A", "rect": {"anchor": "middle"}}]})",
     "test.json: objects[0] (A).rect.anchor: expected one of \"center\" \"top\""},
    {"unknown rect member", R"({"objects": [{"name": "A", "rect": {"width": 3}}]})",
     "test.json: objects[0] (A).rect.width: unknown member (expected size, anchor"},
    {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "labell"}]}]})",
     "test.json: objects[0] (A).components[0]: unknown component type \"labell\""},
    {"component without type", R"({"objects": [{"name": "A", "components": [{"text": "x"}]}]})",
     "test.json: objects[0] (A).components[0]: expected a component {\"type\": name, fields…}"},
    {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "label", "txt": "x"}]}]})",
     "test.json: objects[0] (A).components[0] (label): unknown field \"txt\" (fields: text, color, "
     "font_size"},
    {"text for an integer",
     R"({"objects": [{"name": "A", "components": [{"type": "label", "font_size": "40"}]}]})",
     "test.json: objects[0] (A).components[0] (label).font_size: expected a 32-bit integer"},
    {"fraction for an integer",
     R"({"objects": [{"name": "A", "components": [{"type": "label", "font_size": 40.5}]}]})",
     "test.json: objects[0] (A).components[0] (label).font_size: expected a 32-bit integer"},
    {"integer above 32 bits",
     R"({"objects": [{"name": "A", "components": [{"type": "label", "font_size": 2147483648}]}]})",
     "(label).font_size: expected a 32-bit integer, the value is out of range"},
    {"integer below 32 bits",
     R"({"objects": [{"name": "A", "components": [{"type": "label", "font_size": -2147483649}]}]})",
     "(label).font_size: expected a 32-bit integer, the value is out of range"},
    {"integer beyond 63 bits",
     R"({"objects": [{"name": "A", "components": [{"type": "label", "font_size": 18446744073709551615}]}]})",
     "(label).font_size: expected a 32-bit integer, the value is out of range"},
    {"number as text", R"({"objects": [{"name": "A", "components": [{"type": "label", "text": 5000}]}]})",
     "(label).text: expected a text"},
    {"unknown enumeration name",
     R"({"objects": [{"name": "A", "components": [{"type": "label", "align": "middle"}]}]})",
     "(label).align: expected one of \"top_left\" \"top\""},
    {"bad colour", R"({"objects": [{"name": "A", "components": [{"type": "label", "color": "#12345z"}]}]})",
     "(label).color: expected a colour"},
    {"bad vector",
     R"({"objects": [{"name": "A", "components": [{"type": "touch_area", "size": [1, "2"]}]}]})",
     "(touch_area).size: expected a vector [x, y]"},
    {"unresolved reference",
     R"({"objects": [{"name": "A", "components": [{"type": "canvas", "camera": "Main Camera"}]}]})",
     "test.json: objects[0] (A).components[0] (canvas).camera: the reference \"Main Camera\" names no "
     "object"},
    {"reference to the wrong component",
     R"({"objects": [{"name": "A", "components": [{"type": "canvas", "camera": "A"}]}]})",
     "(canvas).camera: expected a reference to an object with a camera, but \"A\" has none"},
    {"reference that is no path",
     R"({"objects": [{"name": "A", "components": [{"type": "scroll_view", "content": 3}]}]})",
     "(scroll_view).content: expected a reference (a path of object names, or null)"},
    {"binding to an unknown operation",
     R"({"objects": [{"name": "A", "components": [{"type": "recorder"}, {"type": "button", "on_click": [
         {"target": "A", "component": "recorder", "operation": "jump"}]}]}]})",
     "test.json: objects[0] (A).components[1] (button).on_click: [0]: recorder has no operation \"jump\""},
    {"binding to a component the target lacks",
     R"({"objects": [{"name": "A", "components": [{"type": "button", "on_click": [
         {"target": "A", "component": "recorder", "operation": "ping"}]}]}]})",
     "(button).on_click: [0]: \"A\" has no recorder"},
    {"binding with the wrong argument",
     R"({"objects": [{"name": "A", "components": [{"type": "recorder"}, {"type": "button", "on_click": [
         {"target": "A", "component": "recorder", "operation": "count", "argument": "lima"}]}]}]})",
     "(button).on_click: [0]: the argument of count has the wrong type"},
    {"binding with an argument beyond 32 bits",
     R"({"objects": [{"name": "A", "components": [{"type": "recorder"}, {"type": "button", "on_click": [
         {"target": "A", "component": "recorder", "operation": "count", "argument": 99999999999}]}]}]})",
     "(button).on_click: [0]: the argument of count has the wrong type"},
    {"binding with an argument it does not take",
     R"({"objects": [{"name": "A", "components": [{"type": "recorder"}, {"type": "button", "on_click": [
         {"target": "A", "component": "recorder", "operation": "ping", "argument": 1}]}]}]})",
     "(button).on_click: [0]: ping takes no argument"},
    {"binding with an unknown member",
     R"({"objects": [{"name": "A", "components": [{"type": "recorder"}, {"type": "button", "on_click": [
         {"target": "A", "component": "recorder", "operation": "ping", "when": 1}]}]}]})",
     "(button).on_click: [0]: unknown member \"when\""},
    {"binding without a target",
     R"({"objects": [{"name": "A", "components": [{"type": "button", "on_click": [{"operation": "ping"}]}]}]})",
     "(button).on_click: [0]: expected a list of bindings"},
    {"NUL byte and garbage after the document", "{\"objects\": []}\0{]garbage"sv,
     "test.json: not valid JSON: a NUL byte (line 1, column 16)"},
    {"templates are not found by plain paths",
     R"({"objects": [{"name": "A", "components": [{"type": "recorder", "peer": "T"}]}],
         "templates": [{"name": "T"}]})",
     "(recorder).peer: the reference \"T\" names no object"},
};

TEST_F(scene_loader, a_malformed_scene_stops_with_one_message_naming_the_place_and_the_expectation) {
    for (const malformed& m : malformed_scenes) {
        SCOPED_TRACE(m.what);
        try {
            load(m.scene);
            ADD_FAILURE() << "loaded without complaint";
        } catch (const scene_error& e) {
            const std::string message = e.what();
            EXPECT_THAT(message, HasSubstr(m.message));
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
        EXPECT_TRUE(rt.roots().empty());
    }
}

TEST_F(scene_loader, a_missing_scene_file_names_the_file) {
    try {
        rt.load_scene_now("tidak_ada");
        ADD_FAILURE() << "loaded a file that does not exist";
    } catch (const scene_error& e) {
        EXPECT_THAT(e.what(), HasSubstr("tidak_ada.json: cannot read the scene file"));
    }
}

} // namespace
} // namespace kr::testing
