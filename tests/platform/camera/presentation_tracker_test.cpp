#include "platform/camera/presentation_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kr {
namespace {

struct frame {
    double seconds;
    std::vector<std::string> seen;
};

// Plays the frames through a tracker (leaves after 0.7 s, counts after 2 frames in a row): every value
// reported, in order.
std::vector<std::string> reported(const std::vector<frame>& frames) {
    presentation_tracker t(0.7, 2);
    std::vector<std::string> out;
    for (const frame& f : frames) {
        for (std::string& v : t.observe(f.seconds, f.seen)) {
            out.push_back(std::move(v));
        }
    }
    return out;
}

// Frames from `from` to `to` seconds, 10 a second, each seeing `seen`.
std::vector<frame> span(double from, double to, std::vector<std::string> seen) {
    std::vector<frame> out;
    for (double t = from; t < to - 1e-9; t += 0.1) {
        out.push_back({t, seen});
    }
    return out;
}

std::vector<frame> joined(std::initializer_list<std::vector<frame>> parts) {
    std::vector<frame> out;
    for (const auto& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

TEST(presentation_tracker, each_showing_of_a_banknote_counts_once) {
    struct example {
        const char* what;
        std::vector<frame> frames;
        std::vector<std::string> expected;
    };
    const std::vector<example> examples{
        {"held still for 5 s", span(0, 5, {"5000"}), {"5000"}},
        {"a single frame is not a showing",
         joined({span(0, 1, {}), span(1, 1.1, {"1000"}), span(1.1, 3, {})}),
         {}},
        {"missed for a moment while held",
         joined({span(0, 2, {"2000"}), span(2, 2.5, {}), span(2.5, 4, {"2000"})}),
         {"2000"}},
        {"shown again after a clear pause",
         joined({span(0, 1, {"2000"}), span(1, 2, {}), span(2, 3, {"2000"})}),
         {"2000", "2000"}},
        {"two banknotes at once both count", span(0, 1, {"1000", "50000"}), {"1000", "50000"}},
        {"a second banknote joining the first",
         joined({span(0, 1, {"1000"}), span(1, 2, {"1000", "10000"})}),
         {"1000", "10000"}},
    };
    for (const example& e : examples) {
        EXPECT_EQ(reported(e.frames), e.expected) << e.what;
    }
}

} // namespace
} // namespace kr
