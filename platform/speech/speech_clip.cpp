#include "platform/speech/speech_clip.h"

#include <cmath>

namespace kr {

namespace {
// Below this a sample is silence to the ear (about -48 dB of full scale).
constexpr float quietest_heard = 1.0f / 256.0f;
} // namespace

double speech_clip::seconds() const {
    const std::lock_guard lock(mutex);
    return static_cast<double>(samples.size()) / rate;
}

speech_stream::speech_stream(std::shared_ptr<const speech_clip> clip, int output_rate)
    : clip_(std::move(clip)), step_(static_cast<double>(clip_->rate) / output_rate) {}

std::size_t speech_stream::pull(float* out, std::size_t frames) {
    const std::lock_guard lock(clip_->mutex);
    const std::vector<std::int16_t>& s = clip_->samples;
    std::size_t sounded = 0;
    std::size_t heard = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        const auto at = static_cast<std::size_t>(position_);
        float value = 0.0f;
        if (at + 1 < s.size()) {
            const double part = position_ - static_cast<double>(at);
            value = static_cast<float>((s[at] * (1.0 - part) + s[at + 1] * part) / 32768.0);
            position_ += step_;
            ++sounded;
            if (std::fabs(value) >= quietest_heard) {
                ++heard;
            }
        } else if (clip_->done) {
            ended_ = true;
        }
        out[2 * f] = value;
        out[2 * f + 1] = value;
    }
    played_ += sounded;
    heard_ += heard;
    return sounded;
}

} // namespace kr
