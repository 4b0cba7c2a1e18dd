#include "platform/speech/speech_clip.h"
#include "platform/speech/speech_engine.h"

#include <espeak-ng/espeak_ng.h>

#include <array>
#include <mutex>

namespace {

// What the engine's callback needs: where the samples go, and which request they belong to.
struct synthesis {
    kr::speech_clip* clip;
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
// shutdown waits forever), so each voice only chooses its voice on it.
int start(const std::string& data_path, const std::string& voice, int words_a_minute, std::string& why) {
    static std::mutex mutex;
    static int rate = 0;
    const std::lock_guard lock(mutex);
    if (rate == 0) {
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
            return 0;
        }
        espeak_SetSynthCallback(&on_samples);
        rate = espeak_ng_GetSampleRate();
    }
    const espeak_ng_STATUS status = espeak_ng_SetVoiceByName(voice.c_str());
    if (status != ENS_OK) {
        why = "the speech engine has no voice \"" + voice + "\" (" + status_text(status) + ")";
        return 0;
    }
    espeak_ng_SetParameter(espeakRATE, words_a_minute, 0);
    return rate;
}

bool synthesise(const std::string& words, kr::speech_clip& clip, const std::atomic<std::uint64_t>& generation,
                std::uint64_t mine, std::string& why) {
    synthesis s{&clip, &generation, mine};
    const espeak_ng_STATUS status = espeak_ng_Synthesize(words.c_str(), words.size() + 1, 0, POS_CHARACTER, 0,
                                                         espeakCHARS_UTF8, nullptr, &s);
    // Words cut off by newer ones stop with ENS_SPEECH_STOPPED: no fault.
    if (status != ENS_OK && status != ENS_SPEECH_STOPPED) {
        why = "the words could not be synthesised (" + status_text(status) + ")";
    }
    return status == ENS_OK && generation.load() == mine;
}

} // namespace

extern "C" const kr::speech_engine* kr_speech_engine() {
    static const kr::speech_engine engine{&start, &synthesise};
    return &engine;
}
