#include "tests/platform/settings/crash_trial.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

// A kill before the store opens, one early, one in the thick of it and one near the end: each time the
// reopened store holds every write that had returned, and nothing it should not.
TEST(settings_crash_safety, killed_writer_loses_no_returned_write) {
    constexpr int count = 10000;
    for (const int kill_after : {0, 7, 4321, 9990}) {
        const testing::temp_folder folder;
        const testing::crash_trial_result trial = testing::run_crash_trial(folder.path(), count, kill_after);
        SCOPED_TRACE("kill after " + std::to_string(kill_after) + " reports");
        EXPECT_GE(trial.reported, kill_after);
        EXPECT_EQ(trial.lost, 0);
        EXPECT_EQ(trial.stray, 0);
        EXPECT_FALSE(trial.moved_aside);
        if (kill_after > 0 && kill_after < 9000) {
            EXPECT_FALSE(trial.finished) << "the kill came too late to test anything";
        }
    }
}

} // namespace
} // namespace kr
