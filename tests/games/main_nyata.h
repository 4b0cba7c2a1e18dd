#pragma once

#include "app/game.h"
#include "app/options.h"
#include "platform/controls/label.h"
#include "platform/scene/scene_runtime.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kr::testing {

// The whole game as the executable builds it (services, recogniser, the real scene files), on a
// temporary data folder and the virtual clock; the player taps and drags at screen positions.
class main_nyata : public ::testing::Test {
  protected:
    // Opens the scene and, where a game shows how to play first, starts from there as the player would.
    void mulai(const std::string& adegan, std::uint64_t seed) {
        buka(adegan, seed);
        for (const char* panel : {"Canvas/cara_bermain", "Layar/cara_bermain"}) {
            if (const object* p = rt().find_path(panel); p != nullptr && p->active_in_hierarchy()) {
                ketuk(std::string(panel) + "/panel/mulai");
            }
        }
    }
    // The whole game on the same data folder, showing that scene after its first frame.
    void buka(const std::string& adegan, std::uint64_t seed) {
        options o;
        o.headless = true;
        o.seed = seed;
        o.data_dir = data_.path().string();
        game_.reset();
        game_ = std::make_unique<game>(o, std::string(KR_BINARY_DIR) + "/kenal-rupiah");
        rt().load_scene_now(adegan);
        frames(1);
    }

    scene_runtime& rt() { return game_->runtime(); }

    object& obj(std::string_view path) {
        object* o = rt().find_path(path);
        if (o == nullptr) {
            throw std::runtime_error("no object at " + std::string(path));
        }
        return *o;
    }
    bool active(std::string_view path) { return obj(path).active_in_hierarchy(); }
    std::string text(std::string_view path) { return obj(path).get<label>()->text; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt().step_frame(1.0 / 60.0);
        }
    }
    void tunggu(double detik) { frames(static_cast<int>(std::lround(detik * 60.0))); }

    // The centre of the object on screen (for an object without a rectangle, its position).
    vec2 tengah(std::string_view path) {
        const object& o = obj(path);
        if (const auto r = rt().screen_rect(o)) {
            return {r->x + r->width * 0.5f, r->y + r->height * 0.5f};
        }
        return rt().world_to_screen(rt().main_camera(), o.world_position());
    }
    // Pointer down and, a frame later, up at a screen position, as a finger gives it.
    void ketuk(vec2 p) {
        rt().queue_pointer({pointer_action::move, p.x, p.y});
        rt().queue_pointer({pointer_action::down, p.x, p.y});
        frames(1);
        rt().queue_pointer({pointer_action::up, p.x, p.y});
        frames(1);
    }
    void ketuk(std::string_view path) { ketuk(tengah(path)); }
    // Pressed on one object, moved onto another, held there a frame and let go.
    void seret(std::string_view dari, std::string_view ke) {
        const vec2 a = tengah(dari);
        const vec2 b = tengah(ke);
        rt().queue_pointer({pointer_action::move, a.x, a.y});
        rt().queue_pointer({pointer_action::down, a.x, a.y});
        frames(1);
        rt().queue_pointer({pointer_action::move, b.x, b.y});
        frames(2);
        rt().queue_pointer({pointer_action::up, b.x, b.y});
        frames(1);
    }
    // Whether a tap at the centre of the object reaches it (or something inside it) first.
    bool terjangkau(std::string_view path) {
        const object& sasaran = obj(path);
        for (const object* o = rt().hit_test(tengah(path)); o != nullptr; o = o->parent()) {
            if (o == &sasaran) {
                return true;
            }
        }
        return false;
    }

    temp_folder data_;
    std::unique_ptr<game> game_;
};

} // namespace kr::testing
