#include "platform/device/documents_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace kr {

namespace {

std::filesystem::path from_environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::filesystem::path(value) : std::filesystem::path();
}

// The folder of XDG_DOCUMENTS_DIR="$HOME/..." in user-dirs.dirs, or empty.
std::filesystem::path named_documents(const std::filesystem::path& home) {
    std::filesystem::path config = from_environment("XDG_CONFIG_HOME");
    if (config.empty()) {
        config = home / ".config";
    }
    std::ifstream dirs(config / "user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    for (std::string line; std::getline(dirs, line);) {
        if (!line.starts_with(key) || !line.ends_with("\"")) {
            continue;
        }
        std::string folder = line.substr(key.size(), line.size() - key.size() - 1);
        if (folder.starts_with("$HOME")) {
            return home.string() + folder.substr(5);
        }
        return folder.starts_with("/") ? std::filesystem::path(folder) : std::filesystem::path();
    }
    return {};
}

} // namespace

std::filesystem::path documents_folder() {
    const std::filesystem::path home = from_environment("HOME");
    if (home.empty()) {
        return {};
    }
    const std::filesystem::path named = named_documents(home);
    std::error_code ec;
    return !named.empty() && std::filesystem::is_directory(named, ec) ? named : home;
}

std::filesystem::path new_file_in(const std::filesystem::path& folder, const std::string& name,
                                  const std::string& extension) {
    for (int n = 1; n < 1000; ++n) {
        const std::filesystem::path file =
            folder / (name + (n == 1 ? "" : "-" + std::to_string(n)) + "." + extension);
        // "x": made only when nothing of that name is there, never one that another program wrote meanwhile.
        if (std::FILE* made = std::fopen(file.c_str(), "wx")) {
            std::fclose(made);
            return file;
        }
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            return {};
        }
    }
    return {};
}

} // namespace kr
