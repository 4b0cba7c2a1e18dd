#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kr {

// The packaged files under assets/: texts, images, sounds, animations, video.
class resources {
  public:
    explicit resources(std::filesystem::path root) : root_(std::move(root)) {}

    // The first folder that holds both assets/ and scenes/: the one named by KENAL_RUPIAH_DATA, the
    // executable's own (a build tree), the installed data folder relative to it (../share/kenal-rupiah),
    // or the working directory. A KENAL_RUPIAH_DATA that holds no game data is logged and passed over.
    static std::filesystem::path find_root(const std::filesystem::path& executable);

    // The file of the running program: /proc/self/exe, or `argv0` where that cannot be read. argv[0] alone
    // is a bare name when the program was found through PATH.
    static std::filesystem::path running_executable(const char* argv0);

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path assets() const { return root_ / "assets"; }
    std::filesystem::path scenes() const { return root_ / "scenes"; }
    // A packaged text by name: "soal" reads assets/text/soal.txt; nothing when it cannot be read.
    std::optional<std::string> read_text(std::string_view name) const;
    // The path of a packaged file, relative to assets/ ("images/uang_1000.svg").
    std::filesystem::path file(std::string_view relative) const { return assets() / relative; }

  private:
    std::filesystem::path root_;
};

} // namespace kr
