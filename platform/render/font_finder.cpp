#include "platform/render/font_finder.h"

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

namespace kr {

namespace {

struct family {
    std::string_view regular;
    std::string_view bold;
    std::string_view script;
};

constexpr std::array<family, 5> families{{
    {"Andika-Regular.ttf", "Andika-Bold.ttf", ""},
    {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", ""},
    {"NotoSansBengaliUI-Regular.ttf", "NotoSansBengaliUI-Bold.ttf", "Beng"},
    {"NotoSansThaiUI-Regular.ttf", "NotoSansThaiUI-Bold.ttf", "Thai"},
    {"NotoSansKhmerUI-Regular.ttf", "NotoSansKhmerUI-Bold.ttf", "Khmr"},
}};

std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

} // namespace

std::vector<std::filesystem::path> font_folders(const std::filesystem::path& assets_fonts) {
    std::vector<std::filesystem::path> folders{assets_fonts};
    const std::string home = env_or("HOME", "");
    if (!home.empty()) {
        folders.emplace_back(env_or("XDG_DATA_HOME", home + "/.local/share") + "/fonts");
        folders.emplace_back(home + "/.fonts");
    } else if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home != nullptr && *data_home) {
        folders.emplace_back(std::string(data_home) + "/fonts");
    }
    const std::string dirs = env_or("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t colon = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty()) {
            folders.emplace_back(dir + "/fonts");
        }
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    return folders;
}

font_chain find_fonts(const std::vector<std::filesystem::path>& folders) {
    // One walk over all folders collects every wanted file; the first folder that has a file wins.
    std::map<std::string, std::filesystem::path, std::less<>> found;
    for (const std::filesystem::path& folder : folders) {
        std::error_code ec;
        auto it = std::filesystem::recursive_directory_iterator(
            folder, std::filesystem::directory_options::skip_permission_denied, ec);
        for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            for (const family& f : families) {
                if ((name == f.regular || name == f.bold) && !found.contains(name)) {
                    found.emplace(name, it->path());
                }
            }
        }
    }
    font_chain chain;
    for (const family& f : families) {
        if (auto regular = found.find(f.regular); regular != found.end()) {
            font_files files{regular->second, std::nullopt, std::string(f.script)};
            if (auto bold = found.find(f.bold); bold != found.end()) {
                files.bold = bold->second;
            }
            chain.push_back(std::move(files));
        }
    }
    return chain;
}

} // namespace kr
