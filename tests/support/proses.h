#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace kr::testing {

// A program run as a process of its own (the game, the score server, the driver's probe), with its
// standard input and output on pipes and its standard error on a pipe too (`galat::dipipa`), written to the
// file `berkas` (`galat::berkas`) or left to the test's. Its environment is the test's, without
// KENAL_RUPIAH_SCORE_URL, plus `env`. Nothing here waits without a bound: a program that falls silent ends
// the test.
class proses {
  public:
    enum class galat { diwarisi, dipipa, berkas };

    explicit proses(std::vector<std::string> args, const std::vector<std::string>& env = {},
                    galat err = galat::diwarisi, const std::string& berkas = "") {
        signal(SIGPIPE, SIG_IGN);
        int masuk[2] = {-1, -1};
        int keluar[2] = {-1, -1};
        int salah[2] = {-1, -1};
        if (pipe2(masuk, O_CLOEXEC) != 0 || pipe2(keluar, O_CLOEXEC) != 0 ||
            (err == galat::dipipa && pipe2(salah, O_CLOEXEC) != 0)) {
            throw std::runtime_error("cannot make pipes");
        }
        posix_spawn_file_actions_t aksi;
        posix_spawn_file_actions_init(&aksi);
        posix_spawn_file_actions_adddup2(&aksi, masuk[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&aksi, keluar[1], STDOUT_FILENO);
        if (err == galat::dipipa) {
            posix_spawn_file_actions_adddup2(&aksi, salah[1], STDERR_FILENO);
        } else if (err == galat::berkas) {
            posix_spawn_file_actions_addopen(&aksi, STDERR_FILENO, berkas.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        std::vector<std::string> lingkungan;
        for (char** e = environ; *e != nullptr; ++e) {
            if (!std::string_view(*e).starts_with("KENAL_RUPIAH_SCORE_URL=")) {
                lingkungan.emplace_back(*e);
            }
        }
        lingkungan.insert(lingkungan.end(), env.begin(), env.end());
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : lingkungan) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        const int hasil = posix_spawn(&pid_, argv[0], &aksi, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&aksi);
        for (int fd : {masuk[0], keluar[1], salah[1]}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        tulis_ = masuk[1];
        baca_ = keluar[0];
        galat_ = salah[0];
        if (hasil != 0) {
            pid_ = -1;
            throw std::runtime_error("cannot start " + args[0]);
        }
    }
    proses(const proses&) = delete;
    proses& operator=(const proses&) = delete;
    ~proses() {
        if (pid_ > 0 && !selesai_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (int fd : {tulis_, baca_, galat_}) {
            if (fd >= 0) {
                close(fd);
            }
        }
    }

    void tulis(const std::string& teks) {
        if (write(tulis_, teks.data(), teks.size()) != static_cast<ssize_t>(teks.size())) {
            throw std::runtime_error("the program took no input");
        }
    }
    // One line of its standard output; a program that says nothing for `batas` or has ended ends the test.
    std::string baris(std::chrono::milliseconds batas = std::chrono::milliseconds(15000)) {
        std::string hasil;
        while (true) {
            pollfd p{baca_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(batas.count())) <= 0) {
                throw std::runtime_error("no line in time; so far: " + hasil);
            }
            char c = 0;
            if (read(baca_, &c, 1) != 1) {
                throw std::runtime_error("the program ended; it wrote: " + hasil);
            }
            if (c == '\n') {
                return hasil;
            }
            hasil.push_back(c);
        }
    }
    // Closes its input, reads the rest of its output (and of its standard error, when on a pipe) to the
    // end, and waits for its exit status.
    int tunggu_selesai(std::string* sisa_keluaran = nullptr, std::string* sisa_galat = nullptr) {
        close(tulis_);
        tulis_ = -1;
        std::string keluaran;
        std::string galat;
        habiskan(keluaran, galat);
        if (sisa_keluaran != nullptr) {
            *sisa_keluaran = std::move(keluaran);
        }
        if (sisa_galat != nullptr) {
            *sisa_galat = std::move(galat);
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        selesai_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void hentikan() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        selesai_ = true;
    }

  private:
    // Reads both outputs until each ends, whichever comes first, so that neither pipe fills up.
    void habiskan(std::string& keluaran, std::string& galat) {
        char buffer[4096];
        std::vector<std::pair<int, std::string*>> terbuka{{baca_, &keluaran}};
        if (galat_ >= 0) {
            terbuka.emplace_back(galat_, &galat);
        }
        while (!terbuka.empty()) {
            std::vector<pollfd> p;
            for (const auto& [fd, isi] : terbuka) {
                p.push_back({fd, POLLIN, 0});
            }
            if (poll(p.data(), p.size(), 60000) <= 0) {
                throw std::runtime_error("the program neither ended nor wrote for a minute");
            }
            for (std::size_t i = p.size(); i-- > 0;) {
                if (p[i].revents == 0) {
                    continue;
                }
                const ssize_t n = read(p[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    terbuka.erase(terbuka.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    terbuka[i].second->append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
    }

    pid_t pid_ = -1;
    bool selesai_ = false;
    int tulis_ = -1;
    int baca_ = -1;
    int galat_ = -1;
};

} // namespace kr::testing
