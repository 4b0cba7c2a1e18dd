#include "platform/device/resources.h"

#include "platform/device/log.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

// KR_DATA_FROM_BINDIR, set by the build from its install folders, is the installed data folder as seen
// from the installed programs' folder ("../share/kenal-rupiah").

namespace kr {

namespace {

bool holds_game_data(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_directory(folder / "assets", ec) &&
           std::filesystem::is_directory(folder / "scenes", ec);
}

} // namespace

std::filesystem::path resources::find_root(const std::filesystem::path& executable) {
    if (const char* named = std::getenv("KENAL_RUPIAH_DATA"); named != nullptr && *named != '\0') {
        if (holds_game_data(named)) {
            return named;
        }
        log_line("resources", "KENAL_RUPIAH_DATA " + log_excerpt(named) +
                                  " holds no assets/ and scenes/; looking beside the program");
    }
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::weakly_canonical(executable, ec);
    const std::filesystem::path dir = exe.parent_path();
    for (const std::filesystem::path& candidate :
         {dir, (dir / KR_DATA_FROM_BINDIR).lexically_normal(), std::filesystem::current_path(ec)}) {
        if (holds_game_data(candidate)) {
            return candidate;
        }
    }
    return dir;
}

std::filesystem::path resources::running_executable(const char* argv0) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(argv0 != nullptr ? argv0 : "") : self;
}

std::optional<std::string> resources::read_text(std::string_view name) const {
    const std::filesystem::path path = assets() / "text" / (std::string(name) + ".txt");
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return text.str();
}

} // namespace kr
