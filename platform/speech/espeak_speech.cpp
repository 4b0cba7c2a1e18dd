#include "platform/speech/espeak_speech.h"

#include "platform/audio/audio_output.h"
#include "platform/device/log.h"
#include "platform/speech/speech_pieces.h"

#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <optional>

namespace kr {

namespace {

// What the engine's callback needs: where the samples go, and which request they belong to.
struct synthesis {
    speech_clip* clip;
    const std::atomic<std::uint64_t>* generation;
    std::uint64_t mine;
};

int on_samples(short* wav, int count, espeak_EVENT* events) {
    const auto* s = static_cast<const synthesis*>(events->user_data);
    if (s->generation->load() != s->mine) {
        return 1;
    }
    if (wav != nullptr && count > 0) {
        const std::lock_guard lock(s->clip->mutex);
        s->clip->samples.insert(s->clip->samples.end(), wav, wav + count);
    }
    return 0;
}

std::string status_text(espeak_ng_STATUS status) {
    std::array<char, 512> text{};
    espeak_ng_GetStatusCodeMessage(status, text.data(), text.size());
    return text.data();
}

// The engine starts once a process and stays: it cannot be stopped and started again (its second
// shutdown waits forever), so each voice only chooses its voice on it. Nothing when it cannot start.
std::optional<int> start_engine(const std::string& data_path, std::string& why) {
    static std::mutex mutex;
    static std::optional<int> rate;
    const std::lock_guard lock(mutex);
    if (rate) {
        return rate;
    }
    espeak_ng_InitializePath(data_path.empty() ? nullptr : data_path.c_str());
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    // Pieces of 50 ms reach the clip while the rest is still being made.
    if (status == ENS_OK) {
        status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 50, nullptr);
    }
    if (status != ENS_OK) {
        why = "the speech engine cannot start (" + status_text(status) + ")";
        return std::nullopt;
    }
    espeak_SetSynthCallback(&on_samples);
    rate = espeak_ng_GetSampleRate();
    return rate;
}

// A clause a frame: long enough to keep its own tune, short enough to leave the frame its time.
constexpr std::size_t shortest_piece = 8;

} // namespace

std::unique_ptr<espeak_speech> espeak_speech::open(audio_output* output, std::function<double()> now,
                                                   const settings& s) {
    std::string why;
    const std::optional<int> rate = start_engine(s.data_path, why);
    if (rate) {
        const espeak_ng_STATUS status = espeak_ng_SetVoiceByName(s.voice.c_str());
        if (status != ENS_OK) {
            why = "the speech engine has no voice \"" + s.voice + "\" (" + status_text(status) + ")";
        } else {
            espeak_ng_SetParameter(espeakRATE, s.rate, 0);
        }
    }
    if (!why.empty()) {
        log_line("speech", "no voice: " + why + "; the game plays on without it");
        return nullptr;
    }
    return std::unique_ptr<espeak_speech>(new espeak_speech(output, std::move(now), s, *rate));
}

espeak_speech::espeak_speech(audio_output* output, std::function<double()> now, const settings& s, int rate)
    : output_(output), now_(std::move(now)), settings_(s), rate_(rate) {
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
    if (volume <= 0.0f || words.empty()) {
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
    synthesis s{j.clip.get(), &generation_, j.generation};
    const std::string piece = j.words.substr(from, to - from);
    const espeak_ng_STATUS status = espeak_ng_Synthesize(piece.c_str(), piece.size() + 1, 0, POS_CHARACTER, 0,
                                                         espeakCHARS_UTF8, nullptr, &s);
    // Words cut off by newer ones stop with ENS_SPEECH_STOPPED: no fault.
    if (status != ENS_OK && status != ENS_SPEECH_STOPPED) {
        log_line("speech", "the words could not be synthesised (" + status_text(status) + ")");
    }
    return status == ENS_OK && generation_.load() == j.generation;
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
