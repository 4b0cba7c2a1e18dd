// Runs a test-driver script on the scenes of a folder, with the controls and one timed component:
//   driver_probe SCENES_FOLDER SCRIPT   (SCRIPT - reads standard input)
#include "platform/controls/label.h"
#include "platform/controls/register_controls.h"
#include "platform/driver/test_driver.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"

#include <fstream>
#include <iostream>
#include <string>

namespace kr {
namespace {

// Writes its text into a label once its delay has passed after `begin`.
class delayed_text : public component {
  public:
    label* target = nullptr;
    std::string text;
    float delay = 1.0f;

    void begin() { start_routine(write_later()); }
    void change_text(const std::string& next) { text = next; }

  private:
    routine write_later() {
        co_await wait(delay);
        if (target != nullptr) {
            target->text = text;
        }
    }
};

} // namespace
} // namespace kr

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: driver_probe SCENES_FOLDER SCRIPT\n";
        return 2;
    }
    kr::registry types;
    kr::register_controls(types);
    types.add<kr::delayed_text>("delayed_text")
        .field("target", &kr::delayed_text::target)
        .field("text", &kr::delayed_text::text)
        .field("delay", &kr::delayed_text::delay)
        .op("begin", &kr::delayed_text::begin)
        .op("change_text", &kr::delayed_text::change_text);
    kr::scene_runtime runtime(types, argv[1]);
    const std::string script = argv[2];
    std::ifstream file;
    if (script != "-") {
        file.open(script);
        if (!file) {
            std::cerr << "driver_probe: cannot read the script " << script << "\n";
            return 2;
        }
    }
    kr::test_driver driver(runtime, script == "-" ? std::cin : file, std::cout, std::cerr, script);
    return driver.run();
}
