#include "platform/media/video_player.h"

#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/media/video_backend.h"
#include "platform/media/video_playback.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

video_player::video_player() = default;
video_player::~video_player() = default;

void video_player::start() {
    play_when_open_ = play_on_start;
    open_when_ready();
}

void video_player::open_when_ready() {
    const services& s = runtime().services();
    if (s.video != nullptr && s.assets != nullptr &&
        !s.video->ready_to_open(s.assets->file("video/" + clip))) {
        return;
    }
    opened_ = true;
    open();
    if (play_when_open_) {
        play();
    }
}

void video_player::open() {
    services& s = runtime().services();
    std::string error = "the game has no video service";
    if (s.video != nullptr && s.assets != nullptr) {
        playback_ = s.video->open(s.assets->file("video/" + clip), s.audio, volume, error);
    }
    if (!playback_) {
        log_line("video", "cannot play " + log_excerpt(clip) + ": " + error);
        if (unplayable != nullptr) {
            unplayable->set_active(true);
        }
    }
    refresh_readouts();
}

void video_player::update() {
    if (!opened_) {
        open_when_ready();
    }
    if (playback_) {
        playback_->advance(runtime().delta_time());
    }
    refresh_readouts();
}

void video_player::on_disable() {
    const services& s = runtime().services();
    if (!opened_ && s.video != nullptr && s.assets != nullptr) {
        s.video->stop_waiting(s.assets->file("video/" + clip));
    }
    pause();
}

void video_player::play() {
    play_when_open_ = true;
    if (playback_) {
        playback_->play();
    }
    refresh_readouts();
}

void video_player::pause() {
    play_when_open_ = false;
    if (playback_) {
        playback_->pause();
    }
    refresh_readouts();
}

bool video_player::is_playing() const {
    return playback_ && playback_->playing();
}

std::int64_t video_player::current_frame() const {
    return playback_ ? playback_->current_frame() : 0;
}

std::uint64_t video_player::frame_count() const {
    return playback_ ? playback_->frame_count() : 0;
}

void video_player::set_current_frame(std::int64_t value) {
    if (playback_) {
        playback_->seek(value);
    }
    refresh_readouts();
}

void video_player::set_volume(float value) {
    volume = value;
    if (playback_) {
        playback_->set_volume(value);
    }
}

const video_picture* video_player::picture() const {
    return playback_ ? playback_->picture() : nullptr;
}

std::uint64_t video_player::picture_serial() const {
    return playback_ ? playback_->picture_serial() : 0;
}

void video_player::refresh_readouts() {
    playing.value = is_playing();
    frame.value = current_frame();
    frames.value = frame_count();
}

} // namespace kr
