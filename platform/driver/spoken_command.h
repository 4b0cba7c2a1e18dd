#pragma once

#include "platform/driver/test_driver.h"

namespace kr {

class speech;

// The test driver's `spoken`: {"text": the words last given to the voice, "speaking": whether it is still
// synthesising or being heard}. Fails when the game has no voice.
test_driver::command spoken_command(const speech* voice);

} // namespace kr
