#include "platform/driver/spoken_command.h"

#include "platform/speech/speech.h"

namespace kr {

test_driver::command spoken_command(const speech* voice) {
    return [voice](std::string_view arguments) -> test_driver::answer {
        if (!arguments.empty()) {
            return {"spoken: takes no arguments", true};
        }
        if (voice == nullptr) {
            return {"spoken: the game has no voice", true};
        }
        const nlohmann::ordered_json answer{{"text", voice->last_words()}, {"speaking", voice->speaking()}};
        return {answer.dump()};
    };
}

} // namespace kr
