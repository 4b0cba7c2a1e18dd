#pragma once

#include "platform/audio/audio_output.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace kr {

// Plays clips through SDL_mixer, each on a channel of its own, with its own volume; clips are decoded
// once and kept. One long looping clip (the background music) is read from its file as it plays instead,
// so that it takes no memory. Streams (a video's sound) are pulled from the mixer's thread and mixed in.
class mixer_audio : public audio_output {
  public:
    // Frames of the device's buffer. The mixer's thread fills one each time the device has played one, so
    // a clip or stream started between two fills is first heard after at most that long: 512 frames are
    // 11.6 ms at 44.1 kHz, inside the 16.7 ms of a frame, where 1,024 took 23.2 ms. Smaller still would
    // leave a busy machine too little time to fill the next buffer before the device needs it (a crackle).
    static constexpr int device_buffer_frames = 512;

    // Opens the sound device. Without one (no sound card, no sound server) it opens SDL's silent dummy
    // device, which still plays in real time; null only when even that fails. Says which in the log.
    static std::unique_ptr<mixer_audio> open(std::filesystem::path sounds_dir,
                                             int buffer_frames = device_buffer_frames);
    ~mixer_audio() override;

    voice play(const std::string& clip, float volume, bool loop) override;
    bool is_playing(voice v) const override;
    void set_volume(voice v, float volume) override;
    void stop(voice v) override;
    int stream_rate() const override;
    voice play_stream(std::shared_ptr<sound_stream> source, float volume) override;

  private:
    struct stream_voice {
        voice id = 0;
        std::shared_ptr<sound_stream> source;
        float volume = 1.0f;
    };

    explicit mixer_audio(std::filesystem::path sounds_dir);
    Mix_Chunk* chunk(const std::string& clip);
    // Plays a long looping clip as music; 0 when it is not one, or the music is taken.
    voice play_music(const std::string& clip, float volume);
    // The channel a voice plays on, or -1 once the channel went to another voice.
    int channel_of(voice v) const;
    // The mixer's thread: fills its buffer with the streams.
    static void mix_streams(void* self, std::uint8_t* out, int bytes);

    std::filesystem::path sounds_dir_;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
    std::map<std::string, _Mix_Music*, std::less<>> music_;
    voice music_voice_ = 0;
    std::vector<voice> channel_voice_;
    std::map<voice, int> voice_channel_;
    voice last_ = 0;
    // What the device was opened with: streams play when it takes 16-bit samples.
    int rate_ = 0;
    int channels_ = 0;
    bool sixteen_bit_ = false;
    mutable std::mutex streams_mutex_;
    std::vector<stream_voice> streams_;
    // Used by the mixer's thread only.
    std::vector<float> pulled_;
    std::vector<float> sum_;
};

} // namespace kr
