#include "platform/media/video_clip.h"

#include "platform/device/module_loader.h"

#include <chrono>
#include <cstring>
#include <future>

namespace kr {

namespace {

using open_function = video_clip* (*)(const std::filesystem::path&, int, std::string&);

struct decoder_module {
    open_function open = nullptr;
    std::string error;
};

// Loaded once, on the first clip, and kept for the rest of the run.
decoder_module load_module() {
    decoder_module module;
    void* found =
        module_symbol("KENAL_RUPIAH_VIDEO_MODULE", KR_VIDEO_MODULE_NAME, "kr_open_video_clip", module.error);
    std::memcpy(&module.open, &found, sizeof found);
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
