#include "platform/driver/heard_command.h"

#include "platform/speech/espeak_speech.h"

namespace kr {

test_driver::command heard_command(const espeak_speech* voice) {
    return [voice](std::string_view arguments) -> test_driver::answer {
        if (!arguments.empty()) {
            return {"heard: takes no arguments", true};
        }
        if (voice == nullptr) {
            return {"heard: the game has no voice", true};
        }
        return {nlohmann::ordered_json{{"seconds", voice->heard()}}.dump()};
    };
}

} // namespace kr
