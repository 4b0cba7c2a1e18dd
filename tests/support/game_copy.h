#pragma once

#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace kr::testing {

// What a run of the game left: its exit status (-1 when a signal ended it) and its output.
struct game_outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// The built game in a folder of its own, beside a scenes/ folder of its own and the packaged assets, of
// which `images/` is a folder of its own as well: for running the game on files that are not packaged.
class game_copy {
  public:
    game_copy() {
        namespace fs = std::filesystem;
        const fs::path source = KR_SOURCE_DIR;
        fs::create_directories(scenes());
        fs::create_directories(images());
        for (const fs::directory_entry& part : fs::directory_iterator(source / "assets")) {
            if (part.path().filename() != "images") {
                fs::create_directory_symlink(part.path(), root() / "assets" / part.path().filename());
            }
        }
        // The game looks for its assets beside the file it runs from, so a symbolic link would not do.
        std::error_code ec;
        fs::create_hard_link(KR_BINARY_DIR "/kenal-rupiah", root() / "kenal-rupiah", ec);
        if (ec) {
            fs::copy_file(KR_BINARY_DIR "/kenal-rupiah", root() / "kenal-rupiah");
        }
    }

    std::filesystem::path root() const { return dir_.path() / "game"; }
    std::filesystem::path scenes() const { return root() / "scenes"; }
    std::filesystem::path images() const { return root() / "assets" / "images"; }
    std::filesystem::path scratch() const { return dir_.path(); }

    static void write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }

    // Runs the game with `arguments` (quoted for the shell) after an environment prefix such as
    // "LSAN_OPTIONS=", on a data folder of its own.
    game_outcome run(const std::string& arguments, const std::string& environment = "") const {
        const std::filesystem::path out = dir_.path() / "out.txt";
        const std::filesystem::path err = dir_.path() / "err.txt";
        const std::string command = environment + " '" + (root() / "kenal-rupiah").string() + "' " +
                                    arguments + " --seed 1 --data-dir '" + (dir_.path() / "data").string() +
                                    "' >'" + out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        game_outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = read(out);
        o.err = read(err);
        return o;
    }

  private:
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    temp_folder dir_;
};

} // namespace kr::testing
