#include "platform/device/device.h"

#include "platform/device/log.h"

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace kr {
namespace {

constexpr std::string_view module_name = "device";
constexpr auto reachability_refresh = std::chrono::milliseconds(500);

bool starts_with_lower(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

bool routable(const sockaddr* address) {
    if (address == nullptr) {
        return false;
    }
    if (address->sa_family == AF_INET) {
        return true;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr);
    }
    return false;
}

} // namespace

bool interfaces_reachable() {
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) {
        return false;
    }
    bool found = false;
    for (const ifaddrs* i = all; i != nullptr && !found; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        found = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0 &&
                routable(i->ifa_addr);
    }
    freeifaddrs(all);
    return found;
}

bool is_web_address(std::string_view address) {
    std::size_t rest = 0;
    if (starts_with_lower(address, "https://")) {
        rest = 8;
    } else if (starts_with_lower(address, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (address.size() == rest) {
        return false;
    }
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

bool device::network_reachable() const {
    switch (source_) {
    case network_source::forced_off:
        return false;
    case network_source::forced_on:
        return true;
    case network_source::system:
        break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!asked_ || now - *asked_ >= reachability_refresh) {
        reachable_ = interfaces_reachable();
        asked_ = now;
    }
    return reachable_;
}

open_result device::open_url(std::string_view address) {
    if (!is_web_address(address)) {
        log_line(module_name,
                 "refused to open " + log_excerpt(address) + ": only http:// and https:// addresses");
        return open_result::refused;
    }
    opened_.emplace_back(address);
    if (urls_ == url_handling::record_only) {
        return open_result::recorded;
    }
    std::string program = "xdg-open";
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        log_line(module_name, "cannot start xdg-open: " + std::string(std::strerror(error)));
        return open_result::failed;
    }
    // The opener may run as long as the browser does; wait for it off the main thread so it leaves no zombie.
    std::thread([child] {
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            log_line(module_name, "xdg-open ended with status " + std::to_string(WEXITSTATUS(status)));
        }
    }).detach();
    return open_result::started;
}

} // namespace kr
