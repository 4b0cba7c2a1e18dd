#include "platform/controls/sound_player.h"

#include "platform/scene/scene_runtime.h"

namespace kr {

namespace {
audio_output* output_of(const component& c) {
    return c.runtime().services().audio;
}
} // namespace

void sound_player::start() {
    if (play_on_start) {
        play();
    }
}

void sound_player::on_disable() {
    // A player on a hidden object goes quiet, as on the device; music kept across scenes is never hidden.
    if (!loop) {
        return;
    }
    stop();
}

void sound_player::play() {
    audio_output* out = output_of(*this);
    if (out == nullptr || clip.empty()) {
        return;
    }
    if (voice_ != 0) {
        out->stop(voice_);
    }
    voice_ = out->play(clip, volume, loop);
}

void sound_player::stop() {
    if (audio_output* out = output_of(*this); out != nullptr && voice_ != 0) {
        out->stop(voice_);
    }
    voice_ = 0;
}

bool sound_player::is_playing() const {
    const audio_output* out = output_of(*this);
    return out != nullptr && voice_ != 0 && out->is_playing(voice_);
}

void sound_player::set_volume(float v) {
    volume = v;
    if (audio_output* out = output_of(*this); out != nullptr && voice_ != 0) {
        out->set_volume(voice_, v);
    }
}

} // namespace kr
