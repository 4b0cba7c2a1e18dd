// The currency list over a currency file: the file becomes at most one row per line, and the search
// shows exactly the rows whose first three cells hold the search text in any case; reset shows them all.
// The first line of an input is the search text, the rest the file.
#include "app/register_components.h"
#include "fuzz/fuzz_check.h"
#include "platform/controls/label.h"
#include "platform/device/resources.h"
#include "platform/scene/object.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"
#include "platform/text/case_folding.h"
#include "reference/mata_uang.h"
#include "tests/support/temp_folder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view scene = R"({"objects": [
    {"name": "Main Camera", "position": [0, 0, -10],
     "components": [{"type": "camera", "orthographic": true, "orthographic_size": 5}]},
    {"name": "Canvas", "rect": {"size": [1280, 720]},
     "components": [{"type": "canvas", "camera": "Main Camera", "reference_height": 720}],
     "children": [
        {"name": "tabel", "components": [{"type": "mata_uang", "masterline": "$templates/baris",
                                          "parent": "Canvas/isi", "pesan": "Canvas/pesan"}]},
        {"name": "cari", "components": [{"type": "input_field"}]},
        {"name": "pesan", "active": false, "components": [{"type": "label", "text": ""}]},
        {"name": "isi"}]}],
  "templates": [{"name": "baris", "children": [
        {"name": "sel0", "components": [{"type": "label", "text": "-"}]},
        {"name": "sel1", "components": [{"type": "label", "text": "-"}]},
        {"name": "sel2", "components": [{"type": "label", "text": "-"}]},
        {"name": "sel3", "components": [{"type": "label", "text": "-"}]}]}]})";

struct list_runtime {
    kr::testing::temp_folder folder;
    kr::registry types;
    kr::resources assets{folder.path()};
    kr::scene_runtime runtime;

    list_runtime() : runtime((kr::register_components(types), types), folder.path()) {
        std::filesystem::create_directories(folder.path() / "assets" / "text");
        runtime.services().assets = &assets;
    }
    ~list_runtime() { runtime.services() = kr::services{}; }
};

bool holds(const kr::object& row, const std::string& wanted) {
    for (std::size_t j = 0; j < 3 && j < row.child_count(); ++j) {
        const kr::label* cell = row.child(j)->get<kr::label>();
        if (cell != nullptr && kr::fold_case(cell->text).find(wanted) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static list_runtime list;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t first_end = std::min(input.find('\n'), input.size());
    const std::string wanted(input.substr(0, first_end));
    const std::string_view file = input.substr(std::min(first_end + 1, input.size()));
    std::ofstream(list.folder.path() / "assets" / "text" / "mata_uang.txt",
                  std::ios::binary | std::ios::trunc)
        << file;

    list.runtime.load_scene_text("mata_uang", scene, "mata_uang.json");
    list.runtime.step_frame(1.0 / 60.0);
    const kr::object& rows = *list.runtime.find_path("Canvas/isi");
    const auto lines = static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n') + 1);
    kr::fuzz::require(rows.child_count() <= lines, "at most one row per line");

    kr::mata_uang& table = *list.runtime.find_path("Canvas/tabel")->get<kr::mata_uang>();
    kr::input_field& field = *list.runtime.find_path("Canvas/cari")->get<kr::input_field>();
    field.text = wanted;
    table.search(&field);
    const std::string lower = kr::fold_case(wanted);
    for (std::size_t i = 0; i < rows.child_count(); ++i) {
        const kr::object& row = *rows.child(i);
        kr::fuzz::require(row.active_self() == holds(row, lower),
                          "the search shows exactly the rows that match", "row " + std::to_string(i + 1));
    }
    table.reset(&field);
    for (std::size_t i = 0; i < rows.child_count(); ++i) {
        kr::fuzz::require(rows.child(i)->active_self(), "reset shows every row");
    }
    kr::fuzz::require(field.text.empty(), "reset empties the search field");
    return 0;
}
