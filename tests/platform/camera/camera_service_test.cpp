// The camera service while no camera device is there: OpenCV's module stays unloaded, nothing is drawn for
// it to learn, the state says there is none, and stopping and starting again keep it so.
#include "platform/camera/camera_service.h"
#include "platform/recognizer/banknote_recognizer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kr::testing {
namespace {

bool camera_module_mapped() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("kenal-rupiah-camera") != std::string::npos;
}

TEST(camera_service, a_camera_device_that_is_not_there_loads_no_camera_module_and_draws_no_references) {
    // The module is where it would load from.
    const std::filesystem::path module = KR_BINARY_DIR "/kenal-rupiah-camera.so";
    ASSERT_TRUE(std::filesystem::exists(module));
    setenv("KENAL_RUPIAH_CAMERA_MODULE", module.c_str(), 1);
    banknote_recognizer reports;
    int references_made = 0;
    for (const char* source : {"/dev/kr-no-such-camera", "none"}) {
        camera_service camera(source, reports, {});
        for (int round = 0; round < 2; ++round) {
            camera.start([&references_made] {
                ++references_made;
                return std::vector<camera_reference>{};
            });
            video_picture picture;
            EXPECT_FALSE(camera.newest_picture(picture)) << source;
            EXPECT_EQ(camera.state(),
                      std::string(source) == "none" ? camera_state::off : camera_state::not_found)
                << source;
            camera.stop();
        }
    }
    EXPECT_FALSE(camera_module_mapped());
    EXPECT_EQ(references_made, 0);
}

} // namespace
} // namespace kr::testing
