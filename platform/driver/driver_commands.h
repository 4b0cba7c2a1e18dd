#pragma once

#include "platform/driver/test_driver.h"

#include <span>
#include <string_view>

namespace kr {

// A built-in command of the test driver. It gets the rest of its line after the blank that follows its
// name, and throws a std::runtime_error whose text is the reason when it fails.
struct driver_command {
    std::string_view name;
    test_driver::answer (*run)(test_driver& driver, std::string_view arguments);
};

// Every built-in command (load, frames, wait, tap, …, settle), in the order the README lists them.
std::span<const driver_command> driver_commands();

} // namespace kr
