#include "platform/media/video_clip.h"

#include "platform/device/resources.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <vector>

namespace kr {

namespace {

using open_function = video_clip* (*)(const std::filesystem::path&, int, std::string&);

struct decoder_module {
    open_function open = nullptr;
    std::string error;
};

std::vector<std::filesystem::path> module_places() {
    if (const char* named = std::getenv("KENAL_RUPIAH_VIDEO_MODULE"); named != nullptr && *named != '\0') {
        return {named};
    }
    const std::filesystem::path here = resources::running_executable(nullptr).parent_path();
    return {here / KR_VIDEO_MODULE_NAME,
            (here / KR_VIDEO_MODULE_FROM_BIN / KR_VIDEO_MODULE_NAME).lexically_normal()};
}

// Loaded once, on the first clip, and kept for the rest of the run.
decoder_module load_module() {
    decoder_module module;
    for (const std::filesystem::path& place : module_places()) {
        void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            module.error +=
                (module.error.empty() ? "" : "; ") + std::string(why != nullptr ? why : place.c_str());
            continue;
        }
        void* found = dlsym(handle, "kr_open_video_clip");
        if (found == nullptr) {
            module.error = place.string() + " holds no video decoder";
            return module;
        }
        std::memcpy(&module.open, &found, sizeof found);
        return module;
    }
    return module;
}

// The module's load, begun by the first that asks for it.
const std::shared_future<decoder_module>& module_load() {
    static const std::shared_future<decoder_module> load =
        std::async(std::launch::async, load_module).share();
    return load;
}

} // namespace

bool video_clip::decoder_loaded() {
    return module_load().wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::unique_ptr<video_clip> video_clip::open(const std::filesystem::path& file, int sound_rate,
                                             std::string& error) {
    const decoder_module& module = module_load().get();
    if (module.open == nullptr) {
        error = "the video decoder cannot be loaded: " + module.error;
        return nullptr;
    }
    return std::unique_ptr<video_clip>(module.open(file, sound_rate, error));
}

} // namespace kr
