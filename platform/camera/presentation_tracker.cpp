#include "platform/camera/presentation_tracker.h"

#include <algorithm>

namespace kr {

std::vector<std::string> presentation_tracker::observe(double seconds, const std::vector<std::string>& seen) {
    std::vector<std::string> shown;
    for (auto& [value, t] : tracks_) {
        if (std::find(seen.begin(), seen.end(), value) == seen.end()) {
            t.frames_in_a_row = 0;
            if (t.counted && seconds - t.last_seen >= leave_seconds_) {
                t.counted = false;
            }
        }
    }
    for (const std::string& value : seen) {
        track& t = tracks_[value];
        if (t.last_seen == seconds && t.frames_in_a_row > 0) {
            continue;
        }
        ++t.frames_in_a_row;
        t.last_seen = seconds;
        if (!t.counted && t.frames_in_a_row >= confirm_frames_) {
            t.counted = true;
            shown.push_back(value);
        }
    }
    return shown;
}

} // namespace kr
