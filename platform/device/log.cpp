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

std::string log_excerpt(std::string_view text) {
    constexpr std::size_t longest = 80;
    std::string out = "\"";
    for (const char c : text.substr(0, longest)) {
        const auto byte = static_cast<unsigned char>(c);
        out.push_back(byte < 0x20 || byte == 0x7f ? '?' : c);
    }
    out.append(text.size() > longest ? "...\"" : "\"");
    return out;
}

} // namespace kr
