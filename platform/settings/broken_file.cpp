#include "platform/settings/broken_file.h"

#include "platform/device/log.h"

#include <ctime>
#include <system_error>

namespace kr {

namespace {

std::string utc_stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

} // namespace

std::string move_broken_file_aside(const std::filesystem::path& file, std::string_view module) {
    const std::string base = file.string() + ".broken-" + utc_stamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(target, ec) || std::filesystem::exists(target + "-wal", ec);
         ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, target, ec);
    if (ec) {
        log_line(module, "cannot move the unreadable store " + file.string() + " aside: " + ec.message());
        return {};
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path companion = file.string() + suffix;
        if (std::filesystem::exists(companion, ec)) {
            std::filesystem::rename(companion, target + suffix, ec);
        }
    }
    log_line(module, "moved unreadable store aside to " + target);
    return target;
}

} // namespace kr
