#include "platform/settings/data_folder.h"

#include "platform/device/log.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace kr {
namespace {

constexpr std::string_view folder_name = "kenal-rupiah";

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string home_from_user_database() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

} // namespace

std::filesystem::path data_folder_for(std::string_view xdg_data_home, std::string_view home) {
    const std::filesystem::path xdg(xdg_data_home);
    if (xdg.is_absolute()) {
        return xdg / folder_name;
    }
    if (!home.empty()) {
        return std::filesystem::path(home) / ".local" / "share" / folder_name;
    }
    return std::filesystem::path(folder_name);
}

std::filesystem::path default_data_folder() {
    std::string home(environment("HOME"));
    if (home.empty()) {
        home = home_from_user_database();
    }
    const std::filesystem::path folder = data_folder_for(environment("XDG_DATA_HOME"), home);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        log_line("settings", "cannot create the data folder " + folder.string() + ": " + ec.message());
    }
    return folder;
}

} // namespace kr
