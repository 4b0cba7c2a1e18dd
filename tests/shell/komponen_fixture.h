#pragma once

#include "app/register_components.h"
#include "platform/audio/audio_output.h"
#include "platform/device/device.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kr::testing {

// An audio output that plays nothing and remembers what it was asked: each clip started, each voice's
// volume, and which voices still play (until stopped or told to finish).
class rekam_suara : public audio_output {
  public:
    struct suara {
        std::string clip;
        float volume = 0.0f;
        bool loop = false;
        bool main = true;
    };

    voice play(const std::string& clip, float volume, bool loop) override {
        suara_[next_] = {clip, volume, loop, true};
        dimainkan.push_back(clip);
        return next_++;
    }
    bool is_playing(voice v) const override {
        const auto it = suara_.find(v);
        return it != suara_.end() && it->second.main;
    }
    void set_volume(voice v, float volume) override {
        if (auto it = suara_.find(v); it != suara_.end()) {
            it->second.volume = volume;
        }
    }
    void stop(voice v) override { selesai(v); }
    // Lets a clip reach its end.
    void selesai(voice v) {
        if (auto it = suara_.find(v); it != suara_.end()) {
            it->second.main = false;
        }
    }
    // The volume of the voice that played `clip` last.
    float volume_terakhir(std::string_view clip) const {
        for (auto it = suara_.rbegin(); it != suara_.rend(); ++it) {
            if (it->second.clip == clip) {
                return it->second.volume;
            }
        }
        throw std::runtime_error("the clip " + std::string(clip) + " never played");
    }
    voice voice_terakhir() const { return next_ - 1; }

    // Every clip started, in order.
    std::vector<std::string> dimainkan;

  private:
    std::map<voice, suara> suara_;
    voice next_ = 1;
};

// The real runtime with every component of the game registered, a real settings store and scene folder in a
// temporary folder, a device that records web addresses, and the recording audio output.
class komponen_fixture : public ::testing::Test {
  protected:
    static constexpr double frame = 1.0 / 60.0;

    komponen_fixture() {
        register_components(types);
        std::filesystem::create_directories(folder.path() / "scenes");
        services& s = rt.services();
        s.settings = &store;
        s.platform_device = &perangkat;
        s.audio = &audio;
    }

    // Loads JSON text as the scene `name` and runs its first frame.
    void load(std::string_view json, const std::string& name = "uji") {
        rt.load_scene_text(name, json, name + ".json");
        step();
    }
    void write_scene(const std::string& name, std::string_view json) const {
        std::ofstream(folder.path() / "scenes" / (name + ".json"), std::ios::binary) << json;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            rt.step_frame(frame);
        }
    }
    void wait_seconds(double seconds) { step(static_cast<int>(seconds / frame + 0.5)); }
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
    // Pointer down at the centre of an object (a frame), then up there (a frame).
    void press(std::string_view path) { pointer(pointer_action::down, path); }
    void release(std::string_view path) { pointer(pointer_action::up, path); }
    void tap(std::string_view path) {
        press(path);
        release(path);
    }
    void press_key(key k) {
        rt.queue_key(k);
        step();
    }

    temp_folder folder;
    settings_store store{folder.path()};
    device perangkat{network_source::forced_off, url_handling::record_only};
    rekam_suara audio;
    registry types;
    scene_runtime rt{types, folder.path() / "scenes"};

  private:
    void pointer(pointer_action action, std::string_view path) {
        const auto r = rt.screen_rect(at(path));
        if (!r) {
            throw std::runtime_error("no screen rectangle at " + std::string(path));
        }
        rt.queue_pointer({action, r->x + r->width * 0.5f, r->y + r->height * 0.5f});
        step();
    }
};

// A camera and a root canvas of 720 reference units (canvas units are pixels at 1280 × 720); `children`
// go on the canvas, `roots` after it.
inline std::string layar(std::string_view children, std::string_view roots = "") {
    std::string json = R"({"objects": [
        {"name": "Main Camera", "position": [0, 0, -10],
         "components": [{"type": "camera", "orthographic": true, "orthographic_size": 5}]},
        {"name": "Canvas", "rect": {"size": [1280, 720]},
         "components": [{"type": "canvas", "camera": "Main Camera", "reference_height": 720}],
         "children": [)" +
                       std::string(children) + "]}";
    if (!roots.empty()) {
        json += ",\n" + std::string(roots);
    }
    return json + "]}";
}

} // namespace kr::testing
