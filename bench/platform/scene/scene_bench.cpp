// What the scene runtime costs per frame and per load:
//  - one frame of a scene of 1,000 objects whose 1,000 components have no per-frame work;
//  - one frame of the same scene whose 1,000 components each count their updates;
//  - one frame in which 10,000 routines wait and none is due;
//  - loading a scene file of 1,000 on-screen objects.
#include "platform/controls/register_controls.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"

#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace kr {
namespace {

constexpr double frame = 1.0 / 60.0;

// No per-frame work: what most of a scene's components are.
class idle : public component {};

class counting : public component {
  public:
    void update() override { ++updates; }
    std::int32_t updates = 0;
};

// Waits far longer than any benchmark runs.
routine wait_long() {
    co_await wait(1e9);
}

class many_waits : public component {
  public:
    void start() override {
        for (int i = 0; i < 10000; ++i) {
            start_routine(wait_long());
        }
    }
};

registry make_types() {
    registry types;
    register_controls(types);
    types.add<idle>("idle");
    types.add<counting>("counting");
    types.add<many_waits>("many_waits");
    return types;
}

// 10 roots of 9 groups of 10 leaves: 1,000 objects three deep, each with one component of that type.
std::string tree_scene(const std::string& type) {
    const std::string component = R"(", "components": [{"type": ")" + type + R"("}])";
    std::string s = R"({"objects": [)";
    for (int r = 0; r < 10; ++r) {
        s += std::string(r == 0 ? "" : ",") + R"({"name": "r)" + std::to_string(r) + component +
             R"(, "children": [)";
        for (int g = 0; g < 9; ++g) {
            s += std::string(g == 0 ? "" : ",") + R"({"name": "g)" + std::to_string(g) + component +
                 R"(, "children": [)";
            for (int l = 0; l < 10; ++l) {
                s += std::string(l == 0 ? "" : ",") + R"({"name": "l)" + std::to_string(l) + component + "}";
            }
            s += "]}";
        }
        s += "]}";
    }
    return s + "]}";
}

// A camera, a canvas, an input field and 997 buttons with labels whose clicks write into the field: what
// a busy menu or a game board holds, 1,000 objects in all.
std::string screen_scene() {
    std::string s = R"({"objects": [
        {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "camera"}]},
        {"name": "Canvas", "rect": {"size": [1280, 720]},
         "components": [{"type": "canvas", "camera": "Main Camera"}], "children": [
            {"name": "Form", "position": [0, 330], "rect": {"size": [400, 40]},
             "components": [{"type": "input_field"}]})";
    for (int i = 0; i < 997; ++i) {
        s += R"(, {"name": "b)" + std::to_string(i) + R"(", "position": [)" +
             std::to_string(i % 40 * 30 - 600) + ", " + std::to_string(i / 40 * 25 - 300) +
             R"(], "rect": {"size": [28, 22], "anchor": "center"},
             "components": [{"type": "image", "color": "#f2c94c"},
                            {"type": "label", "text": "Rp5.000", "font_size": 12},
                            {"type": "button", "on_click": [{"target": "Canvas/Form", "component": "input_field",
                                                             "operation": "set_text", "argument": "Rp5.000"}]}]})";
    }
    return s + "]}]}";
}

void frame_of_1000_objects(benchmark::State& state, const std::string& type) {
    const registry types = make_types();
    scene_runtime rt(types, ".");
    rt.load_scene_text(type, tree_scene(type), type + ".json");
    rt.step_frame(frame);
    for (auto _ : state) {
        rt.step_frame(frame);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    if (type == "counting" && rt.roots()[0]->get<counting>()->updates != state.iterations() + 1) {
        state.SkipWithError("the updates did not run once a frame");
    }
}
BENCHMARK_CAPTURE(frame_of_1000_objects, idle, std::string("idle"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(frame_of_1000_objects, updating, std::string("counting"))->Unit(benchmark::kMicrosecond);

void frame_with_10000_waiting_routines(benchmark::State& state) {
    const registry types = make_types();
    scene_runtime rt(types, ".");
    rt.load_scene_text("waits", R"({"objects": [{"name": "w", "components": [{"type": "many_waits"}]}]})",
                       "waits.json");
    rt.step_frame(frame);
    if (rt.routines().count() != 10000) {
        state.SkipWithError("the routines did not start");
    }
    for (auto _ : state) {
        rt.step_frame(frame);
    }
}
BENCHMARK(frame_with_10000_waiting_routines)->Unit(benchmark::kMicrosecond);

void load_scene_of_1000_objects(benchmark::State& state) {
    const testing::temp_folder folder;
    const std::string text = screen_scene();
    std::ofstream(folder.path() / "menu.json", std::ios::binary) << text;
    state.counters["bytes"] = static_cast<double>(text.size());
    const registry types = make_types();
    scene_runtime rt(types, folder.path());
    for (auto _ : state) {
        rt.load_scene_now("menu");
    }
    if (rt.roots().size() != 2 || rt.roots()[1]->child_count() != 998) {
        state.SkipWithError("the scene did not load whole");
    }
}
BENCHMARK(load_scene_of_1000_objects)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kr
