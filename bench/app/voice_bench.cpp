// The voice's figures on the real engine, in one run: from the tap to the first sample of a word problem
// not yet in the cache and from the cache (the latter with the device buffer of before, 1,024 frames, and
// with the one the mixer opens now, side by side, with how regularly the mixer's thread fills each), how
// much faster than real time it synthesises, the memory the voice adds, and the quiz's frame time while
// speech is being synthesised beside it. Run it on one core:
//   taskset -c 2 build/release/bench/app/voice_bench
#include "app/game.h"
#include "core/bacaan.h"
#include "platform/audio/mixer_audio.h"
#include "platform/speech/espeak_speech.h"

#include "tests/support/temp_folder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kr {
namespace {

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point t) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t).count();
}

long rss_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// A 30-word word problem of the quiz, with its amounts; `n` makes each one a text of its own.
std::string word_problem(int n) {
    return "Budi membeli " + std::to_string(2 + n % 7) +
           " Buku Tulis dan 3 Pensil. Harga 1 Buku Tulis adalah Rp" + std::to_string(3 + n) +
           ".500,- dan harga 1 Pensil adalah Rp2.000,- maka berapa yang harus dibayar "
           "oleh Budi untuk semua barang itu ?";
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double worst(const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
}

bool has_samples(const speech_clip& c) {
    const std::lock_guard lock(c.mutex);
    return !c.samples.empty();
}

// A silent stream that notes when the mixer's thread pulls it: once for every device buffer it fills.
class pull_clock : public sound_stream {
  public:
    std::size_t pull(float*, std::size_t) override {
        const std::lock_guard lock(mutex_);
        times_.push_back(clock_type::now());
        return 0;
    }
    std::vector<double> gaps_ms() const {
        const std::lock_guard lock(mutex_);
        std::vector<double> out;
        for (std::size_t i = 1; i < times_.size(); ++i) {
            out.push_back(std::chrono::duration<double, std::milli>(times_[i] - times_[i - 1]).count());
        }
        return out;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<clock_type::time_point> times_;
};

// From the tap to the first sample the mixer pulls of a word problem in the cache, with a device buffer of
// `buffer_frames`; taps fall at every point between two fills. Then how regularly the mixer's thread fills
// the buffer over two seconds: a gap much longer than the period is where a sound card would run dry.
void cached_start_figures(int buffer_frames, const char* which) {
    const testing::temp_folder sounds;
    const auto audio = mixer_audio::open(sounds.path(), buffer_frames);
    auto voice = espeak_speech::open(audio.get(), nullptr);
    if (!audio || !voice) {
        std::fprintf(stderr, "no sound output or no voice\n");
        std::exit(1);
    }
    constexpr int problems = 4;
    for (int i = 0; i < problems; ++i) {
        voice->say(bacaan(word_problem(i)), 1.0f);
        voice->wait_synthesised(std::chrono::seconds(30));
    }
    voice->stop();
    std::vector<double> heard;
    for (int i = 0; i < 60; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + (i * 1700) % 25000));
        const auto tap = clock_type::now();
        voice->say(bacaan(word_problem(i % problems)), 1.0f);
        const auto stream = voice->current_stream();
        while (stream->frames_played() == 0) {
            std::this_thread::yield();
        }
        heard.push_back(ms_since(tap));
        voice->stop();
    }
    const auto clock = std::make_shared<pull_clock>();
    const audio_output::voice v = audio->play_stream(clock, 0.0f);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    audio->stop(v);
    const std::vector<double> gaps = clock->gaps_ms();
    std::printf(
        "tap to first sample pulled by the mixer, from the cache, device buffer %d frames (%s): "
        "median %.1f ms, worst %.1f ms; a buffer filled every %.1f ms (median), longest gap %.1f ms\n",
        buffer_frames, which, median(heard), worst(heard), median(gaps), worst(gaps));
}

void speech_figures(espeak_speech& voice) {
    constexpr int runs = 20;
    std::vector<double> first_sample;
    std::vector<double> first_heard;
    std::vector<double> whole;
    std::vector<double> realtime;
    std::vector<double> cached;
    std::vector<double> cached_heard;
    double seconds = 0.0;
    for (int i = 0; i < runs; ++i) {
        const std::string words = bacaan(word_problem(i));
        const auto tap = clock_type::now();
        voice.say(words, 1.0f);
        const auto clip = voice.current_clip();
        const auto stream = voice.current_stream();
        while (!has_samples(*clip)) {
            std::this_thread::yield();
        }
        first_sample.push_back(ms_since(tap));
        voice.wait_synthesised(std::chrono::seconds(30));
        const double took = ms_since(tap);
        whole.push_back(took);
        while (stream->frames_played() == 0) {
            std::this_thread::yield();
        }
        first_heard.push_back(ms_since(tap));
        realtime.push_back(clip->seconds() * 1000.0 / took);
        if (i == 0) {
            seconds = clip->seconds();
        }

        const auto again = clock_type::now();
        voice.say(words, 1.0f);
        cached.push_back(ms_since(again));
        const auto cached_stream = voice.current_stream();
        while (cached_stream->frames_played() == 0) {
            std::this_thread::yield();
        }
        cached_heard.push_back(ms_since(again));
        voice.stop();
    }
    const std::string sample = bacaan(word_problem(0));
    const auto words = std::count(sample.begin(), sample.end(), ' ') + 1;
    std::printf("word problem: %ld words to say, %.1f s of speech: %s\n", static_cast<long>(words), seconds,
                sample.c_str());
    std::printf("tap to first synthesised sample, not cached: median %.1f ms, worst %.1f ms\n",
                median(first_sample), worst(first_sample));
    std::printf("tap to first sample pulled by the mixer, not cached: median %.1f ms, worst %.1f ms\n",
                median(first_heard), worst(first_heard));
    std::printf(
        "tap to playing from the cache (say returns, the clip whole): median %.3f ms, worst %.3f ms\n",
        median(cached), worst(cached));
    std::printf("tap to first sample pulled by the mixer, from the cache: median %.1f ms, worst %.1f ms\n",
                median(cached_heard), worst(cached_heard));
    std::printf(
        "whole problem synthesised: median %.1f ms; faster than real time: median %.0fx, slowest %.0fx\n",
        median(whole), median(realtime), *std::min_element(realtime.begin(), realtime.end()));
}

// The quiz's frames, on the virtual clock as a headless run steps them: idle, then with a new problem said
// every 20 frames (each synthesised beside the frames on the same core).
void frame_figures(game& g, espeak_speech& voice) {
    scene_runtime& rt = g.runtime();
    rt.load_scene_now("kuis");
    auto frames = [&](bool speaking) {
        std::vector<double> t;
        for (int i = 0; i < 1200; ++i) {
            if (speaking && i % 20 == 0) {
                voice.say(bacaan(word_problem(1000 + i)), 1.0f);
            }
            const auto start = clock_type::now();
            rt.step_frame(1.0 / 60.0);
            t.push_back(ms_since(start));
        }
        voice.stop();
        std::sort(t.begin(), t.end());
        return std::pair{t[t.size() / 2], t[t.size() * 99 / 100]};
    };
    frames(false);
    const auto idle = frames(false);
    const auto busy = frames(true);
    std::printf("quiz frame, voice idle: median %.3f ms, 99th percentile %.3f ms\n", idle.first, idle.second);
    std::printf("quiz frame, synthesising: median %.3f ms, 99th percentile %.3f ms\n", busy.first,
                busy.second);
}

} // namespace
} // namespace kr

int main() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    kr::cached_start_figures(1024, "before");
    kr::cached_start_figures(kr::mixer_audio::device_buffer_frames, "now");
    const kr::testing::temp_folder data;
    const kr::testing::temp_folder sounds;
    const auto audio = kr::mixer_audio::open(sounds.path());
    const long before = kr::rss_kb();
    {
        auto voice = kr::espeak_speech::open(audio.get(), nullptr);
        if (!voice) {
            std::fprintf(stderr, "no voice\n");
            return 1;
        }
        voice->say(kr::bacaan(kr::word_problem(99)), 1.0f);
        voice->wait_synthesised(std::chrono::seconds(30));
        std::printf("resident memory added by the voice (engine, Indonesian voice, one problem): %ld kB\n",
                    kr::rss_kb() - before);
        kr::speech_figures(*voice);
    }
    kr::options o;
    o.headless = true;
    o.seed = 1;
    o.data_dir = data.path().string();
    kr::game g(o, KR_BINARY_DIR "/kenal-rupiah");
    auto* voice = dynamic_cast<kr::espeak_speech*>(g.runtime().services().voice);
    if (voice == nullptr) {
        std::fprintf(stderr, "the game has no voice\n");
        return 1;
    }
    kr::frame_figures(g, *voice);
    return 0;
}
