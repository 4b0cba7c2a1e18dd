#include "platform/speech/speech_engine.h"

#include "platform/device/module_loader.h"

#include <cstring>

namespace kr {

const speech_engine* find_speech_engine(std::string& why) {
    using find_function = const speech_engine* (*)();
    static std::string load_error;
    // Loaded with the first voice, and kept for the rest of the run.
    static const speech_engine* const engine = [] {
        void* found = module_symbol("KENAL_RUPIAH_SPEECH_MODULE", KR_SPEECH_MODULE_NAME, "kr_speech_engine",
                                    load_error);
        find_function f = nullptr;
        std::memcpy(&f, &found, sizeof found);
        return f != nullptr ? f() : nullptr;
    }();
    if (engine == nullptr) {
        why = "the speech module cannot be loaded: " + load_error;
    }
    return engine;
}

} // namespace kr
