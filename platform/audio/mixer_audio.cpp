#include "platform/audio/mixer_audio.h"

#include "platform/audio/clip_file.h"
#include "platform/device/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kr {

namespace {

constexpr int first_channels = 16;
constexpr int most_channels = 64;

bool open_device() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    // A driver that knows of no device at all (ALSA without a sound card) would only fail, loudly.
    if (SDL_GetNumAudioDevices(0) == 0 && std::string_view(SDL_GetCurrentAudioDriver()) != "dummy") {
        SDL_SetError("%s has no sound device", SDL_GetCurrentAudioDriver());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

int level(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<mixer_audio> mixer_audio::open(std::filesystem::path sounds_dir) {
    if (!open_device()) {
        const std::string reason = SDL_GetError();
        // SDL only opens its dummy device when asked by name; it plays in real time and hears nothing.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!open_device()) {
            log_line("audio", "no sound device (" + reason + "), not even a silent one: " + SDL_GetError());
            return nullptr;
        }
        log_line("audio", "no sound device (" + reason + "); playing silently");
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(first_channels);
    return std::unique_ptr<mixer_audio>(new mixer_audio(std::move(sounds_dir)));
}

mixer_audio::mixer_audio(std::filesystem::path sounds_dir) : sounds_dir_(std::move(sounds_dir)) {}

mixer_audio::~mixer_audio() {
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_) {
        if (c != nullptr) {
            Mix_FreeChunk(c);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* mixer_audio::chunk(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) {
        return it->second;
    }
    Mix_Chunk* c = nullptr;
    if (const auto file = find_clip(sounds_dir_, clip)) {
        c = Mix_LoadWAV(file->string().c_str());
        if (c == nullptr) {
            log_line("audio", "cannot read the sound " + log_excerpt(file->string()) + ": " + Mix_GetError());
        }
    } else {
        log_line("audio", "missing sound " + log_excerpt((sounds_dir_ / clip).string()));
    }
    chunks_.emplace(clip, c);
    return c;
}

int mixer_audio::channel_of(voice v) const {
    const auto it = voice_channel_.find(v);
    if (it == voice_channel_.end()) {
        return -1;
    }
    const auto ch = static_cast<std::size_t>(it->second);
    return ch < channel_voice_.size() && channel_voice_[ch] == v ? it->second : -1;
}

audio_output::voice mixer_audio::play(const std::string& clip, float volume, bool loop) {
    Mix_Chunk* c = chunk(clip);
    if (c == nullptr) {
        return 0;
    }
    int ch = Mix_GroupAvailable(-1);
    if (ch < 0) {
        const int now = Mix_AllocateChannels(-1);
        if (now < most_channels) {
            Mix_AllocateChannels(std::min(now * 2, most_channels));
            ch = Mix_GroupAvailable(-1);
        }
    }
    if (ch < 0) {
        return 0;
    }
    // The volume is set before the clip starts, so its first samples already play at it.
    Mix_Volume(ch, level(volume));
    if (Mix_PlayChannel(ch, c, loop ? -1 : 0) < 0) {
        return 0;
    }
    const auto index = static_cast<std::size_t>(ch);
    if (index >= channel_voice_.size()) {
        channel_voice_.resize(index + 1, 0);
    }
    voice_channel_.erase(channel_voice_[index]);
    channel_voice_[index] = ++last_;
    voice_channel_[last_] = ch;
    return last_;
}

bool mixer_audio::is_playing(voice v) const {
    const int ch = channel_of(v);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void mixer_audio::set_volume(voice v, float volume) {
    if (const int ch = channel_of(v); ch >= 0) {
        Mix_Volume(ch, level(volume));
    }
}

void mixer_audio::stop(voice v) {
    if (const int ch = channel_of(v); ch >= 0) {
        Mix_HaltChannel(ch);
    }
}

} // namespace kr
