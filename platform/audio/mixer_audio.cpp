#include "platform/audio/mixer_audio.h"

#include "platform/audio/clip_file.h"
#include "platform/device/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

namespace kr {

namespace {

constexpr int first_channels = 16;
// A looping clip at least this long plays from its file rather than from memory.
constexpr double long_clip_seconds = 10.0;
constexpr int most_channels = 64;

bool open_device(int buffer_frames) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    // A driver that knows of no device at all (ALSA without a sound card) would only fail, loudly.
    if (SDL_GetNumAudioDevices(0) == 0 && std::string_view(SDL_GetCurrentAudioDriver()) != "dummy") {
        SDL_SetError("%s has no sound device", SDL_GetCurrentAudioDriver());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, buffer_frames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

template <class Streams> auto* find_stream(Streams& streams, audio_output::voice v) {
    const auto it = std::find_if(streams.begin(), streams.end(), [v](const auto& s) { return s.id == v; });
    return it == streams.end() ? nullptr : &*it;
}

int level(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<mixer_audio> mixer_audio::open(std::filesystem::path sounds_dir, int buffer_frames) {
    if (!open_device(buffer_frames)) {
        const std::string reason = SDL_GetError();
        // SDL only opens its dummy device when asked by name; it plays in real time and hears nothing.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (!open_device(buffer_frames)) {
            log_line("audio", "no sound device (" + reason + "), not even a silent one: " + SDL_GetError());
            return nullptr;
        }
        log_line("audio", "no sound device (" + reason + "); playing silently");
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_AllocateChannels(first_channels);
    std::unique_ptr<mixer_audio> made(new mixer_audio(std::move(sounds_dir)));
    Uint16 format = 0;
    Mix_QuerySpec(&made->rate_, &format, &made->channels_);
    made->sixteen_bit_ = format == AUDIO_S16SYS && made->channels_ > 0;
    Mix_SetPostMix(&mixer_audio::mix_streams, made.get());
    return made;
}

mixer_audio::mixer_audio(std::filesystem::path sounds_dir) : sounds_dir_(std::move(sounds_dir)) {}

mixer_audio::~mixer_audio() {
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, m] : music_) {
        Mix_FreeMusic(m);
    }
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

audio_output::voice mixer_audio::play_music(const std::string& clip, float volume) {
    if (music_voice_ != 0 && Mix_PlayingMusic() != 0) {
        return 0;
    }
    auto it = music_.find(clip);
    if (it == music_.end()) {
        _Mix_Music* m = nullptr;
        if (const auto file = find_clip(sounds_dir_, clip)) {
            if (clip_seconds(*file).value_or(0.0) >= long_clip_seconds) {
                m = Mix_LoadMUS(file->string().c_str());
            }
        }
        it = music_.emplace(clip, m).first;
    }
    if (it->second == nullptr) {
        return 0;
    }
    Mix_VolumeMusic(level(volume));
    if (Mix_PlayMusic(it->second, -1) != 0) {
        return 0;
    }
    music_voice_ = ++last_;
    return music_voice_;
}

audio_output::voice mixer_audio::play(const std::string& clip, float volume, bool loop) {
    if (loop) {
        if (const voice v = play_music(clip, volume); v != 0) {
            return v;
        }
    }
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
    if (v != 0 && v == music_voice_) {
        return Mix_PlayingMusic() != 0;
    }
    {
        const std::lock_guard lock(streams_mutex_);
        if (find_stream(streams_, v) != nullptr) {
            return true;
        }
    }
    const int ch = channel_of(v);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void mixer_audio::set_volume(voice v, float volume) {
    if (v != 0 && v == music_voice_) {
        Mix_VolumeMusic(level(volume));
        return;
    }
    {
        const std::lock_guard lock(streams_mutex_);
        if (auto* s = find_stream(streams_, v)) {
            s->volume = std::clamp(volume, 0.0f, 1.0f);
            return;
        }
    }
    if (const int ch = channel_of(v); ch >= 0) {
        Mix_Volume(ch, level(volume));
    }
}

void mixer_audio::stop(voice v) {
    if (v != 0 && v == music_voice_) {
        Mix_HaltMusic();
        music_voice_ = 0;
        return;
    }
    std::shared_ptr<sound_stream> released;
    {
        const std::lock_guard lock(streams_mutex_);
        if (auto* s = find_stream(streams_, v)) {
            // The stream is let go outside the lock, so the mixer's thread never waits for its destructor.
            released = std::move(s->source);
            std::erase_if(streams_, [v](const stream_voice& x) { return x.id == v; });
            return;
        }
    }
    if (const int ch = channel_of(v); ch >= 0) {
        Mix_HaltChannel(ch);
    }
}

int mixer_audio::stream_rate() const {
    return sixteen_bit_ ? rate_ : 0;
}

audio_output::voice mixer_audio::play_stream(std::shared_ptr<sound_stream> source, float volume) {
    if (!sixteen_bit_ || source == nullptr) {
        return 0;
    }
    const std::lock_guard lock(streams_mutex_);
    streams_.push_back({++last_, std::move(source), std::clamp(volume, 0.0f, 1.0f)});
    return last_;
}

void mixer_audio::mix_streams(void* self, std::uint8_t* out, int bytes) {
    auto& a = *static_cast<mixer_audio*>(self);
    const std::lock_guard lock(a.streams_mutex_);
    if (a.streams_.empty() || !a.sixteen_bit_) {
        return;
    }
    const auto channels = static_cast<std::size_t>(a.channels_);
    const std::size_t frames = static_cast<std::size_t>(bytes) / (sizeof(Sint16) * channels);
    a.sum_.assign(frames * 2, 0.0f);
    a.pulled_.resize(frames * 2);
    for (const stream_voice& s : a.streams_) {
        std::fill(a.pulled_.begin(), a.pulled_.end(), 0.0f);
        s.source->pull(a.pulled_.data(), frames);
        for (std::size_t i = 0; i < frames * 2; ++i) {
            a.sum_[i] += a.pulled_[i] * s.volume;
        }
    }
    // Added to what the channels and the music have already put in the buffer.
    auto* samples = reinterpret_cast<Sint16*>(out);
    for (std::size_t f = 0; f < frames; ++f) {
        const float left = a.sum_[f * 2];
        const float right = a.sum_[f * 2 + 1];
        for (std::size_t c = 0; c < channels; ++c) {
            const float v = channels == 1 ? (left + right) * 0.5f : c == 0 ? left : c == 1 ? right : 0.0f;
            const float mixed = static_cast<float>(samples[f * channels + c]) + v * 32767.0f;
            samples[f * channels + c] =
                static_cast<Sint16>(std::lround(std::clamp(mixed, -32768.0f, 32767.0f)));
        }
    }
}

} // namespace kr
