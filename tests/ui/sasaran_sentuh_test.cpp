// Every control a child taps is big enough for a small finger at 1024 × 768: at least 48 units of the
// 720-line canvas each way, 64 for the main controls of play, with every panel shown in turn.
#include "app/game.h"
#include "app/options.h"
#include "platform/controls/graphic.h"
#include "platform/scene/object.h"

#include "tests/support/temp_folder.h"
#include "tests/ui/semua_adegan.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace kr::testing {
namespace {

// Whether the object takes taps: a control that takes the pointer, or an enabled touch area. An image
// that only stops presses behind a panel is no control.
bool disentuh(const object& o) {
    for (const auto& c : o.components()) {
        if (c->takes_pointer() && dynamic_cast<const image*>(c.get()) == nullptr) {
            return true;
        }
    }
    return false;
}

// The main controls of play: the answers, the money a child drags or taps, and what ends a turn.
const std::vector<std::pair<std::string, std::regex>> kontrol_utama{
    {"main", std::regex("Canvas/menu/.*")},
    {"kuis", std::regex("Canvas/.*/(A|B|C|D|jawab.*)")},
    {"tukar_uang", std::regex("Canvas/.*([Jj]awab|tumpukan_[0-9]+)")},
    {"ar_blanja", std::regex("Layar/.*([Bb]ayar|uang_[0-9]+)")},
};

bool utama(const std::string& scene, const std::string& path) {
    for (const auto& [s, pola] : kontrol_utama) {
        if (s == scene && std::regex_match(path, pola)) {
            return true;
        }
    }
    return false;
}

TEST(sasaran_sentuh, every_tappable_control_of_every_scene_and_panel_is_big_enough_for_a_finger) {
    temp_folder data;
    options o;
    o.headless = true;
    o.seed = 1;
    o.data_dir = data.path().string();
    o.window_width = 1024;
    o.window_height = 768;
    game g(o, std::filesystem::path(KR_BINARY_DIR) / "kenal-rupiah");
    scene_runtime& rt = g.runtime();
    const float unit = 768.0f / 720.0f;
    std::set<std::string> faults;
    std::size_t measured = 0;
    std::map<std::string, int> main_controls;
    for (const std::string& name : semua_adegan()) {
        SCOPED_TRACE(name);
        rt.load_scene_now(name);
        rt.step_frame(1.0 / 60.0);
        std::map<std::vector<object*>, std::vector<object*>> groups;
        setiap_objek(rt, [&](object& x) {
            if (disentuh(x)) {
                groups[tersembunyi_di_atas(x)].push_back(&x);
            }
        });
        for (const auto& [hidden, controls] : groups) {
            for (object* h : hidden) {
                h->set_active(true);
            }
            rt.layout();
            for (object* c : controls) {
                const auto box = rt.screen_rect(*c);
                if (!box) {
                    continue;
                }
                ++measured;
                const std::string path = c->path();
                const bool is_main = utama(name, path);
                main_controls[name] += is_main ? 1 : 0;
                const float needed = (is_main ? 64.0f : 48.0f) * unit;
                if (std::min(box->width, box->height) + 0.5f < needed) {
                    std::ostringstream fault;
                    fault << name << ": " << path << " " << box->width << " x " << box->height
                          << " px, needs " << needed;
                    faults.insert(fault.str());
                }
            }
            for (auto it = hidden.rbegin(); it != hidden.rend(); ++it) {
                (*it)->set_active(false);
            }
        }
    }
    EXPECT_GT(measured, 100u);
    for (const auto& [scene, pattern] : kontrol_utama) {
        EXPECT_GE(main_controls[scene], 4) << "main controls found in " << scene;
    }
    std::string all;
    for (const std::string& f : faults) {
        all += f + "\n";
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " controls:\n" << all;
}

} // namespace
} // namespace kr::testing
