#pragma once

#include "platform/driver/test_driver.h"

namespace kr {

class espeak_speech;

// The test driver's `heard`: {"seconds": how much sound, not silence, the audio output has taken of the
// words last given to the voice}. 0 where the output plays no streams (headless runs). Fails when the game
// has no voice.
test_driver::command heard_command(const espeak_speech* voice);

} // namespace kr
