#include "platform/device/log.h"
#include "platform/speech/espeak_speech.h"

// The web game has no speech engine (espeak-ng is not built for the browser): open() says so once and gives
// no voice, and the game hides its speaker buttons as it does on a desktop without the voice data. The
// members below exist for the linker; without a voice object nothing calls them.
namespace kr {

std::unique_ptr<espeak_speech> espeak_speech::open(audio_output*, std::function<double()>, const settings&) {
    log_line("speech", "no voice: the browser build has no speech engine; the game plays on without it");
    return nullptr;
}

espeak_speech::~espeak_speech() = default;

void espeak_speech::say(const std::string&, float) {}

void espeak_speech::stop() {}

bool espeak_speech::speaking() const {
    return false;
}

std::string espeak_speech::last_words() const {
    return {};
}

void espeak_speech::set_output(audio_output*) {}

void espeak_speech::poll() {}

bool espeak_speech::wait_synthesised(std::chrono::milliseconds) const {
    return false;
}

} // namespace kr
