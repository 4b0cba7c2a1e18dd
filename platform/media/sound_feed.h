#pragma once

#include "platform/audio/audio_output.h"
#include "platform/media/video_clip.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace kr {

// A video's sound on its way to the audio output: the decoder pushes stretches of sound, the output's
// thread pulls them, and the player reads how far the listener has got, which is the clock the pictures
// follow. Each seek starts a new generation; sound of an older one that arrives late is dropped.
class sound_feed : public sound_stream {
  public:
    using clock = std::chrono::steady_clock;

    sound_feed(int rate, double capacity_seconds);

    // Output thread.
    std::size_t pull(float* samples, std::size_t frames) override;

    // Decoder thread. Gaps in the time stamps become silence, overlaps are cut.
    void push(std::uint64_t generation, const sound_block& block);
    // The sound track of this generation has ended.
    void finish(std::uint64_t generation);
    double buffered_seconds() const;

    // Main thread: a new generation that starts at `time` seconds into the clip.
    void restart(std::uint64_t generation, double time);
    // While stopped, pulls give silence and the clock stands.
    void set_running(bool running);
    // The time in the clip that is being heard now; it moves smoothly between pulls.
    double position(clock::time_point now) const;
    // The sound track has ended and everything has been pulled: the clock is no longer the sound's.
    bool drained() const;

  private:
    void append(const float* samples, std::size_t frames);
    double heard_at(clock::time_point now) const;

    const int rate_;
    mutable std::mutex mutex_;
    std::vector<float> ring_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
    std::uint64_t generation_ = 0;
    bool ended_ = false;
    bool running_ = false;
    double start_ = 0.0;
    std::uint64_t pushed_ = 0;
    std::uint64_t pulled_ = 0;
    std::uint64_t last_pull_frames_ = 0;
    clock::time_point last_pull_at_{};
    double stopped_at_ = 0.0;
};

} // namespace kr
