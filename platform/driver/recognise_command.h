#pragma once

#include "platform/driver/test_driver.h"

#include <functional>

namespace kr {

class banknote_recognizer;

// The test driver's `recognise VALUE`: presents that banknote as the tray or a camera would, then runs
// one frame, so that the report has been heard when the command answers. A VALUE that is not a value
// text fails the script.
test_driver::command recognise_command(banknote_recognizer& recognizer, std::function<void()> run_frame);

} // namespace kr
