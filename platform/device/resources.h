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

    // The first folder that holds both assets/ and scenes/: beside the executable, in the installed data
    // folder next to it (../share/kenal-rupiah), or in the working directory.
    static std::filesystem::path find_root(const std::filesystem::path& executable);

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
