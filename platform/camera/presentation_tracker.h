#pragma once

#include <map>
#include <string>
#include <vector>

namespace kr {

// Turns the banknotes recognised frame after frame into showings: a banknote counts when it has been seen
// in `confirm_frames` frames in a row, and counts again only after it has been out of sight for
// `leave_seconds` (it left the view, or a clear pause), so one held still is paid once.
class presentation_tracker {
  public:
    explicit presentation_tracker(double leave_seconds = 0.7, int confirm_frames = 2)
        : leave_seconds_(leave_seconds), confirm_frames_(confirm_frames) {}

    // The values seen in the frame of time `seconds`; answers those shown anew, in the order seen.
    std::vector<std::string> observe(double seconds, const std::vector<std::string>& seen);

  private:
    struct track {
        int frames_in_a_row = 0;
        double last_seen = 0.0;
        bool counted = false;
    };
    double leave_seconds_;
    int confirm_frames_;
    std::map<std::string, track> tracks_;
};

} // namespace kr
