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

// The desktop's side of the device: its network interfaces, and xdg-open for web addresses.
namespace kr {
namespace {

constexpr std::string_view module_name = "device";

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

open_result start_browser(std::string_view address) {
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
