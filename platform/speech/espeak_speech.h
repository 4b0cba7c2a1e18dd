#pragma once

#include "platform/speech/speech.h"
#include "platform/speech/speech_clip.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace kr {

class audio_output;

// Whether this build can start threads (the browser build cannot).
#ifdef __EMSCRIPTEN__
inline constexpr bool threads_available = false;
#else
inline constexpr bool threads_available = true;
#endif

// Indonesian speech from libespeak-ng. A worker thread synthesises the words piece by piece while the
// clip already plays through the output's streams (an output without streams, as in headless runs,
// "hears" a clip for its length on the given clock). Where there are no threads (the browser), poll()
// synthesises one clause a frame instead. Finished clips are kept by their words, so a repeated text
// starts at once. Only one may exist at a time: the engine is one per process, started by the first and
// kept until the process ends (its data folder is the one the first was given).
class espeak_speech : public speech {
  public:
    struct settings {
        // The engine's voice data folder; empty: the engine's own (or ESPEAK_DATA_PATH).
        std::string data_path;
        std::string voice = "id";
        // Words a minute.
        int rate = 150;
        // The most the cache keeps, in samples.
        std::size_t cache_samples = 2'000'000;
        // Synthesise in poll(), a clause a frame, rather than on a worker thread.
        bool in_frame = !threads_available;
    };

    // Starts the engine with its voice; null, with one log line saying why, when it cannot.
    static std::unique_ptr<espeak_speech> open(audio_output* output, std::function<double()> now,
                                               const settings& s);
    static std::unique_ptr<espeak_speech> open(audio_output* output, std::function<double()> now) {
        return open(output, std::move(now), settings{});
    }
    ~espeak_speech() override;

    void say(const std::string& words, float volume) override;
    void stop() override;
    bool speaking() const override;
    std::string last_words() const override;

    // Where the clips play from now on (null: heard on the clock only).
    void set_output(audio_output* output);
    // Lets go of a stream that has played to its end (and synthesises the next clause, in the frame); the
    // app calls it once a frame.
    void poll();
    // The clip of the words being said (null when nothing is), for tests and benchmarks.
    std::shared_ptr<const speech_clip> current_clip() const { return clip_; }
    // The stream it plays through the output (null without one).
    std::shared_ptr<const speech_stream> current_stream() const { return stream_; }
    // Waits until the clip being said is whole (in the frame: synthesises the rest now); false when nothing
    // is being synthesised within `limit`.
    bool wait_synthesised(std::chrono::milliseconds limit);
    // The engine's sample rate.
    int sample_rate() const { return rate_; }
    // Seconds of sound (not silence) the output has taken of the words last said.
    double heard() const;

  private:
    struct job {
        std::string words;
        std::shared_ptr<speech_clip> clip;
        std::uint64_t generation = 0;
        // Bytes of the words synthesised so far, when synthesised in pieces.
        std::size_t done = 0;
    };

    espeak_speech(audio_output* output, std::function<double()> now, const settings& s, int rate);
    void work();
    void synthesise_piece();
    // Synthesises words[from, to) of the job into its clip; false when that failed or was cut off.
    bool synthesise(const job& j, std::size_t from, std::size_t to);
    void finish(const job& j, bool whole);
    std::shared_ptr<speech_clip> cached(const std::string& words);
    void keep(const std::string& words, std::shared_ptr<speech_clip> clip);

    audio_output* output_;
    std::function<double()> now_;
    settings settings_;
    int rate_;

    // The main thread's side.
    std::string last_words_;
    std::shared_ptr<speech_clip> clip_;
    std::shared_ptr<speech_stream> stream_;
    std::uint64_t voice_ = 0;
    double started_ = 0.0;
    // Frames of sound heard of the words from streams already let go.
    std::size_t heard_frames_ = 0;

    // Shared with the worker.
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::optional<job> next_;
    bool quit_ = false;
    std::atomic<std::uint64_t> generation_{0};
    std::list<std::pair<std::string, std::shared_ptr<speech_clip>>> cache_;
    std::size_t cache_size_ = 0;
    std::thread worker_;
};

} // namespace kr
