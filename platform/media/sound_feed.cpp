#include "platform/media/sound_feed.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {
// A stretch whose time stamp is this far behind or ahead of where the sound stands is a real gap or
// overlap; smaller differences are the rounding of time stamps and are left alone.
constexpr double slack_seconds = 0.005;
} // namespace

sound_feed::sound_feed(int rate, double capacity_seconds)
    : rate_(rate), ring_(static_cast<std::size_t>(std::max(1.0, capacity_seconds * rate)) * 2, 0.0f) {}

std::size_t sound_feed::pull(float* samples, std::size_t frames) {
    const std::lock_guard lock(mutex_);
    std::size_t given = 0;
    if (running_) {
        given = std::min(frames, size_);
        const std::size_t capacity = ring_.size() / 2;
        for (std::size_t i = 0; i < given; ++i) {
            const std::size_t at = ((head_ + i) % capacity) * 2;
            samples[i * 2] = ring_[at];
            samples[i * 2 + 1] = ring_[at + 1];
        }
        head_ = (head_ + given) % capacity;
        size_ -= given;
        pulled_ += given;
        last_pull_frames_ = given;
        last_pull_at_ = clock::now();
    }
    std::fill(samples + given * 2, samples + frames * 2, 0.0f);
    return given;
}

void sound_feed::append(const float* samples, std::size_t frames) {
    const std::size_t capacity = ring_.size() / 2;
    // More than the ring holds cannot be kept; the decoder stops well before that.
    frames = std::min(frames, capacity - size_);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t at = ((head_ + size_ + i) % capacity) * 2;
        ring_[at] = samples[i * 2];
        ring_[at + 1] = samples[i * 2 + 1];
    }
    size_ += frames;
    pushed_ += frames;
}

void sound_feed::push(std::uint64_t generation, const sound_block& block) {
    const std::lock_guard lock(mutex_);
    if (generation != generation_) {
        return;
    }
    const double expected = start_ + static_cast<double>(pushed_) / rate_;
    std::size_t skip = 0;
    if (block.start > expected + slack_seconds) {
        const std::vector<float> silence(
            static_cast<std::size_t>(std::llround((block.start - expected) * rate_)) * 2, 0.0f);
        append(silence.data(), silence.size() / 2);
    } else if (block.start < expected - slack_seconds) {
        skip = static_cast<std::size_t>(std::llround((expected - block.start) * rate_));
    }
    const std::size_t frames = block.samples.size() / 2;
    if (skip < frames) {
        append(block.samples.data() + skip * 2, frames - skip);
    }
}

void sound_feed::finish(std::uint64_t generation) {
    const std::lock_guard lock(mutex_);
    if (generation == generation_) {
        ended_ = true;
    }
}

double sound_feed::buffered_seconds() const {
    const std::lock_guard lock(mutex_);
    return static_cast<double>(size_) / rate_;
}

void sound_feed::restart(std::uint64_t generation, double time) {
    const std::lock_guard lock(mutex_);
    generation_ = generation;
    start_ = time;
    head_ = 0;
    size_ = 0;
    pushed_ = 0;
    pulled_ = 0;
    last_pull_frames_ = 0;
    ended_ = false;
    stopped_at_ = time;
}

void sound_feed::set_running(bool running) {
    const std::lock_guard lock(mutex_);
    if (running_ && !running) {
        // A stopped clock stands where the listener was, not where the next pull would take it.
        stopped_at_ = heard_at(clock::now());
    }
    running_ = running;
}

double sound_feed::heard_at(clock::time_point now) const {
    // What an output pulls now is heard after what it pulled before, so the sound being heard is about one
    // pull behind the last one; between pulls the clock moves on with the wall clock, by at most a pull.
    const double pull_seconds = static_cast<double>(last_pull_frames_) / rate_;
    const double since = std::chrono::duration<double>(now - last_pull_at_).count();
    const double heard =
        static_cast<double>(pulled_) / rate_ - 2.0 * pull_seconds + std::clamp(since, 0.0, pull_seconds);
    return start_ + std::max(0.0, heard);
}

double sound_feed::position(clock::time_point now) const {
    const std::lock_guard lock(mutex_);
    return running_ ? heard_at(now) : stopped_at_;
}

bool sound_feed::drained() const {
    const std::lock_guard lock(mutex_);
    return ended_ && size_ == 0;
}

} // namespace kr
