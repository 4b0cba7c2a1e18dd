#pragma once

#include "app/options.h"

namespace kr {

class scene_runtime;
class window;
class device;

// Runs the first scene in the window on the real clock until the window is closed, the game quits, or
// --frames frames have been shown (then --screenshot saves the last one). Returns the exit status.
int run_window_loop(scene_runtime& rt, window& win, const device& dev, const options& opts);

} // namespace kr
