#include "tests/server/server_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

extern char** environ;

namespace kr::testing {

namespace {
const std::string program = std::string(KR_BINARY_DIR) + "/kenal-rupiah-skor";
}

server_process::server_process(std::vector<std::string> args, const std::filesystem::path& error_file)
    : error_file_(error_file) {
    int out[2] = {-1, -1};
    if (pipe(out) != 0) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    out_ = out[0];
}

server_process::~server_process() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        wait_exit(std::chrono::seconds(5));
    }
    if (out_ >= 0) {
        close(out_);
    }
}

std::string server_process::first_line(std::chrono::milliseconds limit) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) {
            continue;
        }
        char c = 0;
        if (read(out_, &c, 1) != 1) {
            break;
        }
        if (c == '\n') {
            return line;
        }
        line.push_back(c);
    }
    return "";
}

int server_process::port() {
    std::smatch m;
    std::string line = first_line();
    static const std::regex listening(R"(^listening on https?://127\.0\.0\.1:([0-9]+)/$)");
    if (!std::regex_match(line, m, listening)) {
        ADD_FAILURE() << "first line: \"" << line << "\"; standard error: " << errors();
        return 0;
    }
    return std::stoi(m[1]);
}

void server_process::signal(int sig) {
    kill(pid_, sig);
}

bool server_process::stopped() const {
    std::error_code ec;
    bool any = false;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/task", ec)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "pid (name) S ...": the state follows the name, which may itself hold blanks and parentheses.
        const std::size_t after_name = line.rfind(')');
        if (after_name == std::string::npos || after_name + 2 >= line.size() || line[after_name + 2] != 'T') {
            return false;
        }
        any = true;
    }
    return any;
}

int server_process::wait_exit(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            exited_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

std::string server_process::errors() const {
    std::ifstream in(error_file_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string server_process::all_output() {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(out_, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

long server_process::resident_kib() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

} // namespace kr::testing
