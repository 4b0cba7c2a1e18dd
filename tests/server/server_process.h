#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kr::testing {

// One run of the kenal-rupiah-skor program: its standard output on a pipe, its standard error in a file.
// Killed at the end of scope when still running.
class server_process {
  public:
    server_process(std::vector<std::string> args, const std::filesystem::path& error_file);
    ~server_process();
    server_process(const server_process&) = delete;
    server_process& operator=(const server_process&) = delete;

    // The first line of standard output, or "" when none comes in time.
    std::string first_line(std::chrono::milliseconds limit = std::chrono::milliseconds(10000));
    // The port from the "listening on" line (0, and a test failure, when there is none).
    int port();
    void signal(int sig);
    // Whether every thread of the process is stopped (by SIGSTOP): a signal takes effect only when the
    // kernel next schedules each thread.
    bool stopped() const;
    // The exit status, or -1 when the process did not end in time.
    int wait_exit(std::chrono::milliseconds limit);
    std::string errors() const;
    std::string all_output();
    // The process's resident memory (VmRSS), in KiB; 0 when it cannot be read.
    long resident_kib() const;

  private:
    std::filesystem::path error_file_;
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
};

} // namespace kr::testing
