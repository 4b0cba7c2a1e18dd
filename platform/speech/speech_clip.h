#pragma once

#include "platform/audio/audio_output.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kr {

// Mono 16-bit speech as the synthesiser makes it: filled piece by piece on the synthesiser's thread, read
// as it grows.
struct speech_clip {
    explicit speech_clip(int rate_) : rate(rate_) {}

    const int rate;
    mutable std::mutex mutex;
    std::vector<std::int16_t> samples;
    // Set once the last piece is in (also when the synthesis was cut off or failed).
    bool done = false;
    bool complete = false;

    double seconds() const;
};

// Plays a speech clip as a sound stream at the output's rate, both channels alike; it waits, silent, for
// pieces still to come, and says it has ended once it has played the last one.
class speech_stream : public sound_stream {
  public:
    speech_stream(std::shared_ptr<const speech_clip> clip, int output_rate);

    std::size_t pull(float* out, std::size_t frames) override;
    bool ended() const { return ended_.load(); }
    // Frames that carried the clip's samples so far.
    std::size_t frames_played() const { return played_.load(); }
    // Of those, the frames loud enough to be heard (not the silence between words).
    std::size_t frames_heard() const { return heard_.load(); }

  private:
    std::shared_ptr<const speech_clip> clip_;
    double step_;
    double position_ = 0.0;
    std::atomic<bool> ended_{false};
    std::atomic<std::size_t> played_{0};
    std::atomic<std::size_t> heard_{0};
};

} // namespace kr
