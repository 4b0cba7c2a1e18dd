#pragma once

#include "platform/controls/register_controls.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace kr::testing {

// What the recorders saw, in order: "tag.hook".
inline std::vector<std::string> hook_log;

// Logs every hook it gets, so a test can assert their order.
class recorder : public component {
  public:
    std::string tag;
    bool log_updates = true;
    object* peer = nullptr;

    void start() override { note("start"); }
    void on_enable() override {
        // A peer shows what the scene held when the hook ran: the peer's own recorder tag comes later in
        // the file, so seeing it means the scene was loaded whole.
        const recorder* other = peer == nullptr ? nullptr : peer->get<recorder>();
        note(other == nullptr ? "enable" : "enable peer=" + other->tag);
    }
    void on_disable() override { note("disable"); }
    void update() override {
        if (log_updates) {
            note("update");
        }
    }
    void on_press() override { note("press"); }
    void on_release() override { note("release"); }
    void on_drag() override { note("drag"); }
    void on_pointer_down() override { note("down"); }
    void on_pointer_up() override { note("up"); }

    void ping() { note("ping"); }
    void say(const std::string& text) { note("say " + text); }
    void count(std::int32_t n) { note("count " + std::to_string(n)); }
    void level(float v) { note("level " + std::to_string(v)); }
    void note(const std::string& what) const { hook_log.push_back(tag + "." + what); }
};

inline void register_test_types(registry& types) {
    register_controls(types);
    types.add<recorder>("recorder")
        .field("tag", &recorder::tag)
        .field("log_updates", &recorder::log_updates)
        .field("peer", &recorder::peer)
        .op("ping", &recorder::ping)
        .op("say", &recorder::say)
        .op("count", &recorder::count)
        .op("level", &recorder::level);
}

// A runtime over a scene folder of its own, with the controls and the recorder registered.
class scene_fixture : public ::testing::Test {
  protected:
    static constexpr double frame = 1.0 / 60.0;

    scene_fixture() {
        hook_log.clear();
        register_test_types(types);
    }

    void load(std::string_view json) { rt.load_scene_text("test", json, "test.json"); }
    void write_scene(const std::string& name, std::string_view json) const {
        std::ofstream(folder.path() / (name + ".json"), std::ios::binary) << json;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            rt.step_frame(frame);
        }
    }
    // One pointer event, and the frame that handles it.
    void send(pointer_action action, float x, float y) {
        rt.queue_pointer({action, x, y});
        step();
    }
    object& at(std::string_view path) const {
        object* o = rt.find_path(path);
        if (o == nullptr) {
            throw std::runtime_error("no object at " + std::string(path));
        }
        return *o;
    }
    template <class T> T& comp(std::string_view path) const {
        T* c = at(path).get<T>();
        if (c == nullptr) {
            throw std::runtime_error("no such component at " + std::string(path));
        }
        return *c;
    }
    // The log so far, emptied.
    std::vector<std::string> take_log() {
        std::vector<std::string> out;
        out.swap(hook_log);
        return out;
    }

    temp_folder folder;
    registry types;
    scene_runtime rt{types, folder.path()};
};

// A camera and a root canvas of 720 reference units; `children` go on the canvas, `more_roots` after it.
inline std::string canvas_scene(std::string_view children, std::string_view more_roots = "",
                                std::string_view camera_position = "[0, 0, -10]") {
    return R"({"objects": [
        {"name": "Main Camera", "position": )" +
           std::string(camera_position) + R"(,
         "components": [{"type": "camera", "orthographic": true, "orthographic_size": 5}]},
        {"name": "Canvas", "rect": {"size": [1280, 720]},
         "components": [{"type": "canvas", "camera": "Main Camera", "reference_height": 720}],
         "children": [)" +
           std::string(children) + "]}" + (more_roots.empty() ? "" : ", ") + std::string(more_roots) + "]}";
}

} // namespace kr::testing
