// The scene loader with every component type of the game: a scene file builds, or is refused with one
// scene_error that names the file. Nothing else may escape and nothing may crash.
#include "app/register_components.h"
#include "fuzz/fuzz_check.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_runtime.h"
#include "tests/support/temp_folder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr const char* source = "fuzz_scene.json";

struct loaded_runtime {
    kr::testing::temp_folder folder;
    kr::registry types;
    kr::scene_runtime runtime;

    loaded_runtime() : runtime((kr::register_components(types), types), folder.path()) {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static loaded_runtime loaded;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        kr::build_scene(loaded.runtime, text, source);
        // JSON holds no NUL byte anywhere, so a text with one is no scene.
        kr::fuzz::require(text.find('\0') == std::string_view::npos, "a text with a NUL byte is refused");
    } catch (const kr::scene_error& e) {
        kr::fuzz::require(std::string_view(e.what()).rfind(source, 0) == 0, "a scene error names the file",
                          e.what());
    }
    return 0;
}
