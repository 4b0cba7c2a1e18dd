#include "platform/device/log.h"

#include <cstdio>
#include <string>

namespace kr {

void log_line(std::string_view module, std::string_view message) {
    std::string line;
    line.reserve(module.size() + message.size() + 3);
    line.append(module).append(": ").append(message).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace kr
