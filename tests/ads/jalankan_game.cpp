#include "tests/ads/jalankan_game.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace kr::testing {

namespace {

std::string isi(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

nlohmann::json hasil_game::jawaban(std::size_t nomor) const {
    if (nomor == 0 || nomor > baris.size()) {
        return nullptr;
    }
    return nlohmann::json::parse(baris[nomor - 1], nullptr, false);
}

hasil_game jalankan_game(const std::vector<std::string>& naskah, const std::filesystem::path& data,
                         const std::vector<std::string>& opsi) {
    temp_folder kerja;
    const std::filesystem::path script = kerja.path() / "naskah.krs";
    const std::filesystem::path out = kerja.path() / "keluaran.txt";
    const std::filesystem::path err = kerja.path() / "galat.txt";
    {
        std::ofstream s(script, std::ios::binary);
        for (const std::string& line : naskah) {
            s << line << "\n";
        }
    }
    std::vector<std::string> args{std::string(KR_BINARY_DIR) + "/kenal-rupiah",
                                  "--headless",
                                  "--script",
                                  script.string(),
                                  "--seed",
                                  "3",
                                  "--data-dir",
                                  data.string()};
    args.insert(args.end(), opsi.begin(), opsi.end());
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    hasil_game h;
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
            h.status = WEXITSTATUS(status);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::istringstream lines(isi(out));
    for (std::string line; std::getline(lines, line);) {
        h.baris.push_back(line);
    }
    h.galat = isi(err);
    return h;
}

} // namespace kr::testing
