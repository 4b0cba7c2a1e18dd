#include "platform/speech/speech_engine.h"

extern "C" const kr::speech_engine* kr_speech_engine();

namespace kr {

// The browser build has no modules: the engine is linked into the game.
const speech_engine* find_speech_engine(std::string&) {
    return kr_speech_engine();
}

} // namespace kr
