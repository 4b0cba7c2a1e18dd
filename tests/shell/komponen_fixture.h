#pragma once

#include "platform/audio/audio_output.h"
#include "platform/device/device.h"
#include "platform/settings/settings_store.h"
#include "shell/register.h"
#include "ui/register.h"

#include "tests/platform/scene/scene_fixture.h"

#include <gtest/gtest.h>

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

// The scene fixture's runtime with the shell and presentation components registered as well, a real
// settings store in its temporary folder, a device that records web addresses, and the recording audio
// output. `load` runs the scene's first frame.
class komponen_fixture : public scene_fixture {
  protected:
    komponen_fixture() {
        register_shell(types);
        register_ui(types);
        services& s = rt.services();
        s.settings = &store;
        s.platform_device = &perangkat;
        s.audio = &audio;
    }
    // The services go before the runtime does.
    ~komponen_fixture() override { rt.services() = services{}; }

    void load(std::string_view json, const std::string& name = "uji") {
        rt.load_scene_text(name, json, name + ".json");
        step();
    }
    void wait_seconds(double seconds) { step(static_cast<int>(seconds / frame + 0.5)); }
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

    settings_store store{folder.path()};
    device perangkat{network_source::forced_off, url_handling::record_only};
    rekam_suara audio;

  private:
    void pointer(pointer_action action, std::string_view path) {
        const auto r = rt.screen_rect(at(path));
        if (!r) {
            throw std::runtime_error("no screen rectangle at " + std::string(path));
        }
        send(action, r->x + r->width * 0.5f, r->y + r->height * 0.5f);
    }
};

} // namespace kr::testing
