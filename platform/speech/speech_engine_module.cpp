#include "platform/device/module_loader.h"
#include "platform/speech/speech_engine.h"

namespace kr {

const speech_engine* find_speech_engine(std::string& why) {
    static std::string load_error;
    // Loaded with the first voice, and kept for the rest of the run.
    static const speech_engine* const engine = module_entry_points<speech_engine>(
        "KENAL_RUPIAH_SPEECH_MODULE", KR_SPEECH_MODULE_NAME, "kr_speech_engine", load_error);
    if (engine == nullptr) {
        why = "the speech module cannot be loaded: " + load_error;
    }
    return engine;
}

} // namespace kr
