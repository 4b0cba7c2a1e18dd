#include "platform/media/browser_clip.h"

#include <emscripten/emscripten.h>

#include <array>
#include <cmath>

namespace kr {

namespace {

// clang-format off
EM_JS(int, page_video_prepare, (const char* name), {
    return Module.videos.prepare(UTF8ToString(name));
});

EM_JS(void, page_video_error, (const char* name, char* text, int size), {
    stringToUTF8(Module.videos.error(UTF8ToString(name)), text, size);
});

EM_JS(void, page_video_forget, (const char* name), {
    Module.videos.forget(UTF8ToString(name));
});

EM_JS(int, page_video_take, (const char* name), {
    return Module.videos.take(UTF8ToString(name));
});

EM_JS(double, page_video_info, (int element, int field), {
    return Module.videos.info(element)[field];
});

EM_JS(int, page_video_fresh, (int element), { return Module.videos.fresh(element) ? 1 : 0; });

EM_JS(void, page_video_copy, (int element, std::uint8_t* pixels, int width, int height), {
    HEAPU8.set(Module.videos.picture(element, width, height), pixels);
});

EM_JS(void, page_video_play, (int element), { Module.videos.play(element); });
EM_JS(void, page_video_pause, (int element), { Module.videos.pause(element); });
EM_JS(void, page_video_seek, (int element, double seconds), { Module.videos.seek(element, seconds); });
EM_JS(void, page_video_volume, (int element, double volume), { Module.videos.volume(element, volume); });
EM_JS(double, page_video_time, (int element), { return Module.videos.time(element); });
EM_JS(int, page_video_ended, (int element), { return Module.videos.ended(element) ? 1 : 0; });
EM_JS(void, page_video_close, (int element), { Module.videos.close(element); });
// clang-format on

// The element is asked for by the file's name: the web build serves the game's videos beside the page.
std::string page_name(const std::filesystem::path& file) {
    return file.filename().string();
}

} // namespace

browser_clip::readiness browser_clip::prepare(const std::filesystem::path& file) {
    return static_cast<readiness>(page_video_prepare(page_name(file).c_str()));
}

void browser_clip::forget(const std::filesystem::path& file) {
    page_video_forget(page_name(file).c_str());
}

std::unique_ptr<browser_clip> browser_clip::open(const std::filesystem::path& file, std::string& error) {
    const std::string name = page_name(file);
    const int element = page_video_take(name.c_str());
    if (element == 0) {
        std::array<char, 256> reason{};
        page_video_error(name.c_str(), reason.data(), static_cast<int>(reason.size()));
        error = reason.data();
        return nullptr;
    }
    return std::make_unique<browser_clip>(element);
}

browser_clip::browser_clip(int element) : element_(element) {
    info_.width = static_cast<int>(page_video_info(element, 0));
    info_.height = static_cast<int>(page_video_info(element, 1));
    info_.frame_rate = page_video_info(element, 2);
    info_.frame_count = static_cast<std::uint64_t>(page_video_info(element, 3));
    info_.has_sound = page_video_info(element, 4) != 0.0;
}

browser_clip::~browser_clip() {
    page_video_close(element_);
}

clip_read browser_clip::next_picture(video_picture& picture) {
    if (ended()) {
        return clip_read::end;
    }
    copy_picture(picture);
    return clip_read::ready;
}

bool browser_clip::copy_picture(video_picture& picture) {
    if (page_video_fresh(element_) == 0) {
        return false;
    }
    picture.rgba.resize(static_cast<std::size_t>(info_.width) * static_cast<std::size_t>(info_.height) * 4);
    page_video_copy(element_, picture.rgba.data(), info_.width, info_.height);
    picture.width = info_.width;
    picture.height = info_.height;
    picture.frame = frame_now();
    return true;
}

clip_read browser_clip::next_sound(sound_block&) {
    return clip_read::end;
}

void browser_clip::seek(std::int64_t frame) {
    page_video_seek(element_, static_cast<double>(frame) / info_.frame_rate);
}

void browser_clip::play() {
    page_video_play(element_);
}

void browser_clip::pause() {
    page_video_pause(element_);
}

void browser_clip::set_volume(float volume) {
    page_video_volume(element_, volume);
}

std::int64_t browser_clip::frame_now() const {
    const auto last = static_cast<std::int64_t>(info_.frame_count) - 1;
    const auto frame = static_cast<std::int64_t>(std::floor(page_video_time(element_) * info_.frame_rate));
    return frame < 0 ? 0 : (frame > last ? last : frame);
}

bool browser_clip::ended() const {
    return page_video_ended(element_) != 0;
}

} // namespace kr
