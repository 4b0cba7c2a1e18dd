#include "platform/speech/espeak_speech.h"

#include "platform/audio/audio_output.h"
#include "platform/device/log.h"
#include "platform/speech/speech_engine.h"
#include "platform/speech/speech_pieces.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace kr {

namespace {

// A clause a frame: long enough to keep its own tune, short enough to leave the frame its time.
constexpr std::size_t shortest_piece = 8;

// Whether a folder named for the engine's data (the voice's own setting, else ESPEAK_DATA_PATH) lacks it,
// looked for as the engine does (the folder's espeak-ng-data/, else the folder itself), so that a voice
// started on its first words is not offered without data. The engine's own folder comes with it.
bool named_data_missing(const std::string& data_path) {
    const char* variable = std::getenv("ESPEAK_DATA_PATH");
    const std::filesystem::path named = !data_path.empty() ? data_path : variable != nullptr ? variable : "";
    if (named.empty()) {
        return false;
    }
    std::error_code ec;
    const std::filesystem::path inside = named / "espeak-ng-data";
    return !std::filesystem::exists((std::filesystem::is_directory(inside, ec) ? inside : named) / "phontab",
                                    ec);
}

} // namespace

std::unique_ptr<espeak_speech> espeak_speech::open(audio_output* output, std::function<double()> now,
                                                   const settings& s) {
    if (s.on_first_words && named_data_missing(s.data_path)) {
        log_line("speech",
                 "no voice: the speech engine finds no voice data where it is told to look; the game "
                 "plays on without it");
        return nullptr;
    }
    std::unique_ptr<espeak_speech> voice(new espeak_speech(output, std::move(now), s));
    if (!s.on_first_words && !voice->start()) {
        return nullptr;
    }
    return voice;
}

bool espeak_speech::start() {
    if (engine_ == nullptr && !unable_) {
        std::string why;
        const speech_engine* engine = find_speech_engine(why);
        rate_ =
            engine != nullptr ? engine->start(settings_.data_path, settings_.voice, settings_.rate, why) : 0;
        if (rate_ == 0) {
            unable_ = true;
            log_line("speech", "no voice: " + why + "; the game plays on without it");
        } else {
            engine_ = engine;
        }
    }
    return engine_ != nullptr;
}

espeak_speech::espeak_speech(audio_output* output, std::function<double()> now, const settings& s)
    : output_(output), now_(std::move(now)), settings_(s) {
    if (!settings_.in_frame) {
        worker_ = std::thread([this] { work(); });
    }
}

espeak_speech::~espeak_speech() {
    stop();
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void espeak_speech::say(const std::string& words, float volume) {
    stop();
    last_words_ = words;
    heard_frames_ = 0;
    if (volume <= 0.0f || words.empty() || !start()) {
        return;
    }
    clip_ = cached(words);
    if (!clip_) {
        clip_ = std::make_shared<speech_clip>(rate_);
        {
            const std::lock_guard lock(mutex_);
            next_ = job{words, clip_, generation_.load()};
        }
        changed_.notify_all();
    }
    started_ = now_ ? now_() : 0.0;
    if (output_ != nullptr && output_->stream_rate() > 0) {
        stream_ = std::make_shared<speech_stream>(clip_, output_->stream_rate());
        voice_ = output_->play_stream(stream_, std::min(volume, 1.0f));
    }
}

void espeak_speech::stop() {
    ++generation_;
    {
        const std::lock_guard lock(mutex_);
        next_.reset();
    }
    if (stream_) {
        heard_frames_ += stream_->frames_heard();
    }
    if (voice_ != 0 && output_ != nullptr) {
        output_->stop(voice_);
    }
    voice_ = 0;
    stream_.reset();
    clip_.reset();
}

bool espeak_speech::speaking() const {
    if (!clip_) {
        return false;
    }
    if (stream_) {
        return !stream_->ended();
    }
    {
        const std::lock_guard lock(clip_->mutex);
        if (!clip_->done) {
            return true;
        }
    }
    return now_ && now_() < started_ + clip_->seconds();
}

std::string espeak_speech::last_words() const {
    return last_words_;
}

void espeak_speech::set_output(audio_output* output) {
    stop();
    output_ = output;
}

double espeak_speech::heard() const {
    if (output_ == nullptr || output_->stream_rate() <= 0) {
        return 0.0;
    }
    const std::size_t frames = heard_frames_ + (stream_ ? stream_->frames_heard() : 0);
    return static_cast<double>(frames) / output_->stream_rate();
}

void espeak_speech::poll() {
    if (settings_.in_frame) {
        synthesise_piece();
    }
    if (stream_ && stream_->ended()) {
        heard_frames_ += stream_->frames_heard();
        output_->stop(voice_);
        voice_ = 0;
        stream_.reset();
        clip_.reset();
    }
}

bool espeak_speech::wait_synthesised(std::chrono::milliseconds limit) {
    const std::shared_ptr<speech_clip> clip = clip_;
    if (!clip) {
        return false;
    }
    if (settings_.in_frame) {
        while (next_) {
            synthesise_piece();
        }
        const std::lock_guard clip_lock(clip->mutex);
        return clip->done;
    }
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] {
        const std::lock_guard clip_lock(clip->mutex);
        return clip->done;
    });
}

void espeak_speech::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || next_.has_value(); });
        if (quit_) {
            return;
        }
        const job j = std::move(*next_);
        next_.reset();
        lock.unlock();
        finish(j, synthesise(j, 0, j.words.size()));
        lock.lock();
        changed_.notify_all();
    }
}

void espeak_speech::synthesise_piece() {
    if (!next_) {
        return;
    }
    job& j = *next_;
    const std::size_t to = piece_end(j.words, j.done, shortest_piece);
    const bool ok = synthesise(j, j.done, to);
    j.done = to;
    if (!ok || to == j.words.size()) {
        finish(j, ok);
        next_.reset();
    }
}

bool espeak_speech::synthesise(const job& j, std::size_t from, std::size_t to) {
    std::string why;
    const bool whole =
        engine_->synthesise(j.words.substr(from, to - from), *j.clip, generation_, j.generation, why);
    if (!why.empty()) {
        log_line("speech", why);
    }
    return whole;
}

void espeak_speech::finish(const job& j, bool whole) {
    {
        const std::lock_guard lock(j.clip->mutex);
        j.clip->done = true;
        j.clip->complete = whole;
    }
    if (whole) {
        keep(j.words, j.clip);
    }
}

std::shared_ptr<speech_clip> espeak_speech::cached(const std::string& words) {
    const std::lock_guard lock(mutex_);
    const auto it =
        std::find_if(cache_.begin(), cache_.end(), [&](const auto& e) { return e.first == words; });
    if (it == cache_.end()) {
        return nullptr;
    }
    // The most recently said goes to the front; the back goes first when the cache is full.
    cache_.splice(cache_.begin(), cache_, it);
    return cache_.front().second;
}

void espeak_speech::keep(const std::string& words, std::shared_ptr<speech_clip> clip) {
    const std::size_t size = clip->samples.size();
    const std::lock_guard lock(mutex_);
    cache_.emplace_front(words, std::move(clip));
    cache_size_ += size;
    while (cache_size_ > settings_.cache_samples && cache_.size() > 1) {
        cache_size_ -= cache_.back().second->samples.size();
        cache_.pop_back();
    }
}

} // namespace kr
