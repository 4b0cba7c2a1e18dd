#include "platform/driver/recognise_command.h"

#include "platform/recognizer/banknote_recognizer.h"

#include <string>
#include <utility>

namespace kr {

test_driver::command recognise_command(banknote_recognizer& recognizer, std::function<void()> run_frame) {
    return [&recognizer, run_frame = std::move(run_frame)](std::string_view value) -> test_driver::answer {
        if (!banknote_recognizer::is_value_text(value)) {
            return {"recognise: expected a banknote value in plain decimal digits (like 5000), got \"" +
                        std::string(value) + "\"",
                    true};
        }
        recognizer.present(value);
        run_frame();
        return {"ok"};
    };
}

} // namespace kr
