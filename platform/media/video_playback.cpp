#include "platform/media/video_playback.h"

#include "platform/media/sound_feed.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace kr {

namespace {
// Frame times are sums of frame steps; a picture due within this much of the clock is due now.
constexpr double due_slack = 1e-6;
// The decoder keeps this much sound ahead of the listener, in a feed that holds four times as much.
constexpr double sound_ahead_seconds = 0.5;
constexpr double sound_capacity_seconds = 2.0;
constexpr auto idle_wait = std::chrono::milliseconds(5);
// Shared by every player, so that a picture's number is never another picture's, even of another player.
std::atomic<std::uint64_t> picture_serials{0};
} // namespace

video_playback::video_playback(std::unique_ptr<video_clip> clip, decode_thread mode, audio_output* audio,
                               float volume)
    : clip_(std::move(clip)), info_(clip_->info()), mode_(mode), audio_(audio), volume_(volume) {
    if (mode_ == decode_thread::background && audio_ != nullptr && info_.has_sound &&
        audio_->stream_rate() > 0) {
        feed_ = std::make_shared<sound_feed>(audio_->stream_rate(), sound_capacity_seconds);
        // The voice plays for as long as the clip is open; while the clip stands it pulls silence.
        voice_ = audio_->play_stream(feed_, volume_);
        if (voice_ == 0) {
            feed_.reset();
        }
    }
    if (mode_ == decode_thread::background) {
        decoder_ = std::thread(&video_playback::decode_loop, this);
    }
}

video_playback::~video_playback() {
    if (voice_ != 0) {
        audio_->stop(voice_);
    }
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (decoder_.joinable()) {
        decoder_.join();
    }
}

void video_playback::play() {
    if (playing_) {
        return;
    }
    if (at_end_) {
        seek(0);
    }
    playing_ = true;
    if (feed_) {
        feed_->set_running(true);
    }
}

void video_playback::pause() {
    playing_ = false;
    if (feed_) {
        feed_->set_running(false);
    }
}

void video_playback::set_volume(float volume) {
    volume_ = volume;
    if (voice_ != 0) {
        audio_->set_volume(voice_, volume);
    }
}

void video_playback::seek(std::int64_t frame) {
    const auto last = static_cast<std::int64_t>(info_.frame_count) - 1;
    frame = std::clamp<std::int64_t>(frame, 0, last);
    {
        const std::lock_guard lock(mutex_);
        ++generation_;
        seek_to_ = frame;
        for (video_picture& p : queue_) {
            spare_.push_back(std::move(p.rgba));
        }
        queue_.clear();
        pictures_ended_ = false;
        // Restarted under the lock, so that the decoder's first sound of the new generation finds it.
        if (feed_) {
            feed_->restart(generation_, frame_time(frame));
        }
        if (mode_ == decode_thread::caller) {
            clip_->seek(frame);
        }
    }
    wake_.notify_one();
    clock_ = frame_time(frame);
    current_ = frame;
    want_first_ = true;
    at_end_ = false;
    sought_ = true;
}

void video_playback::advance(double seconds) {
    // The frame of a seek shows the frame sought; the clock moves on from the next frame.
    if (playing_ && !sought_) {
        if (feed_ && !feed_->drained()) {
            clock_ = std::max(clock_, feed_->position(sound_feed::clock::now()));
        } else {
            clock_ += seconds;
        }
    }
    sought_ = false;
    if (mode_ == decode_thread::caller) {
        decode_due_pictures();
    }
    show_due_pictures();
    if (!playing_) {
        return;
    }
    bool ended = false;
    {
        const std::lock_guard lock(mutex_);
        ended = pictures_ended_ && queue_.empty() && !want_first_;
    }
    if (ended && clock_ + due_slack >= frame_time(current_ + 1)) {
        pause();
        at_end_ = true;
    }
}

std::vector<std::uint8_t> video_playback::spare_buffer() {
    if (spare_.empty()) {
        return {};
    }
    std::vector<std::uint8_t> b = std::move(spare_.back());
    spare_.pop_back();
    return b;
}

bool video_playback::decode_one_picture(std::unique_lock<std::mutex>& lock, std::uint64_t generation) {
    video_picture picture;
    picture.rgba = spare_buffer();
    clip_read got = clip_read::end;
    if (mode_ == decode_thread::background) {
        lock.unlock();
        got = clip_->next_picture(picture);
        lock.lock();
    } else {
        got = clip_->next_picture(picture);
    }
    if (generation != generation_ || got == clip_read::end) {
        if (generation == generation_) {
            pictures_ended_ = true;
        }
        spare_.push_back(std::move(picture.rgba));
        return false;
    }
    queue_.push_back(std::move(picture));
    return true;
}

void video_playback::decode_due_pictures() {
    std::unique_lock lock(mutex_);
    while (!pictures_ended_) {
        if (!queue_.empty() && frame_time(queue_.back().frame) > clock_ + due_slack) {
            return;
        }
        // A clock that leaps far ahead passes over pictures without holding more than the queue.
        if (queue_.size() >= queue_length) {
            spare_.push_back(std::move(queue_.front().rgba));
            queue_.pop_front();
            ++dropped_;
        }
        decode_one_picture(lock, generation_);
    }
}

void video_playback::decode_loop() {
    sound_block sound;
    std::uint64_t positioned = 0;
    bool sound_ended = false;
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (positioned != generation_) {
            const std::uint64_t generation = generation_;
            const std::int64_t to = seek_to_;
            lock.unlock();
            clip_->seek(to);
            lock.lock();
            positioned = generation;
            sound_ended = false;
            continue;
        }
        const bool want_picture = !pictures_ended_ && queue_.size() < queue_length;
        const bool want_sound = feed_ && !sound_ended && feed_->buffered_seconds() < sound_ahead_seconds;
        if (!want_picture && !want_sound) {
            wake_.wait_for(lock, idle_wait);
            continue;
        }
        // Sound first: the listener's clock leads, and the pictures wait for it.
        if (want_sound) {
            lock.unlock();
            const clip_read got = clip_->next_sound(sound);
            if (got == clip_read::ready) {
                feed_->push(positioned, sound);
            } else {
                feed_->finish(positioned);
                sound_ended = true;
            }
            lock.lock();
            if (positioned != generation_) {
                continue;
            }
        }
        if (want_picture) {
            decode_one_picture(lock, positioned);
        }
    }
}

void video_playback::show_due_pictures() {
    {
        const std::lock_guard lock(mutex_);
        while (!queue_.empty()) {
            if (!want_first_) {
                if (frame_time(queue_.front().frame) > clock_ + due_slack) {
                    break;
                }
                if (queue_.size() > 1 && frame_time(queue_[1].frame) <= clock_ + due_slack) {
                    spare_.push_back(std::move(queue_.front().rgba));
                    queue_.pop_front();
                    ++dropped_;
                    continue;
                }
            }
            std::swap(shown_, queue_.front());
            if (!queue_.front().rgba.empty()) {
                spare_.push_back(std::move(queue_.front().rgba));
            }
            queue_.pop_front();
            current_ = shown_.frame;
            want_first_ = false;
            serial_ = ++picture_serials;
            ++shown_count_;
        }
    }
    wake_.notify_one();
}

} // namespace kr
