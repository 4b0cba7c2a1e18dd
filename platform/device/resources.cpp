#include "platform/device/resources.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace kr {

std::filesystem::path resources::find_root(const std::filesystem::path& executable) {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::weakly_canonical(executable, ec);
    const std::filesystem::path dir = exe.parent_path();
    for (const std::filesystem::path& candidate :
         {dir, dir / ".." / "share" / "kenal-rupiah", std::filesystem::current_path(ec)}) {
        if (std::filesystem::is_directory(candidate / "assets", ec) &&
            std::filesystem::is_directory(candidate / "scenes", ec)) {
            return candidate;
        }
    }
    return dir;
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
