// Every scene file loads in the real game, runs for a while, and names only scenes that exist, so that
// content and code stay in step.
#include "app/game.h"
#include "app/options.h"
#include "platform/scene/object.h"
#include "shell/loading.h"
#include "shell/open_scene.h"
#include "shell/opening.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace kr::testing {
namespace {

const std::filesystem::path folder_scene = std::filesystem::path(KR_SOURCE_DIR) / "scenes";

std::vector<std::string> semua_nama_scene() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_scene)) {
        if (entry.path().extension() == ".json") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every scene name the object's subtree asks for: the fields of the scene switches and the arguments bound
// to open_scene_baru.
void kumpulkan_tujuan(const object& o, std::set<std::string>& tujuan) {
    for (const auto& c : o.components()) {
        if (const auto* a = dynamic_cast<const opening*>(c.get())) {
            tujuan.insert(a->scene_name);
        } else if (const auto* b = dynamic_cast<const loading*>(c.get())) {
            tujuan.insert(b->load);
        } else if (const auto* d = dynamic_cast<const open_scene*>(c.get())) {
            tujuan.insert(d->scene_name);
        }
        if (c->type() == nullptr) {
            continue;
        }
        for (const field_desc& f : c->type()->fields) {
            const json_tree value = f.get(*c);
            if (!value.is_array()) {
                continue;
            }
            for (const json_tree& item : value) {
                if (item.is_object() && item.value("component", json_tree()) == "open_scene" &&
                    item.value("operation", json_tree()) == "open_scene_baru") {
                    tujuan.insert(item.value("argument", std::string()));
                }
            }
        }
    }
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        kumpulkan_tujuan(*o.child(i), tujuan);
    }
}

TEST(semua_scene, every_scene_file_loads_runs_and_names_only_scenes_that_exist) {
    const std::vector<std::string> names = semua_nama_scene();
    for (const char* needed : {"opening", "loading", "main"}) {
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), needed)) << needed;
    }
    temp_folder data;
    options o;
    o.headless = true;
    o.seed = 1;
    o.data_dir = data.path().string();
    game g(o, std::filesystem::path(KR_BINARY_DIR) / "kenal-rupiah");
    scene_runtime& rt = g.runtime();
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        try {
            rt.load_scene_now(name);
            std::set<std::string> tujuan;
            for (const auto* list : {&rt.roots(), &rt.persistent_roots()}) {
                for (const auto& root : *list) {
                    kumpulkan_tujuan(*root, tujuan);
                }
            }
            for (const std::string& t : tujuan) {
                EXPECT_TRUE(std::filesystem::exists(folder_scene / (t + ".json")))
                    << "names the scene \"" << t << "\"";
            }
            // Three seconds: long enough for the loading screen to move on.
            for (int i = 0; i < 180; ++i) {
                rt.step_frame(1.0 / 60.0);
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

} // namespace
} // namespace kr::testing
