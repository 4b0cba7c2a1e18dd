#include "server/owner_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kr {

namespace {

std::string mode_text(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

} // namespace

std::string read_owner_only_file(const std::string& path, const std::string& what, std::size_t max_bytes,
                                 std::string& out) {
    const std::string named = "the " + what + " " + path;
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return "cannot open " + named + ": " + std::strerror(errno);
    }
    struct stat about {};
    std::string error;
    if (::fstat(fd, &about) != 0) {
        error = "cannot look at " + named + ": " + std::strerror(errno);
    } else if (!S_ISREG(about.st_mode)) {
        error = named + " is not a regular file";
    } else if (about.st_uid != ::geteuid()) {
        error = named + " belongs to another user (uid " + std::to_string(about.st_uid) + ")";
    } else if ((about.st_mode & 077) != 0) {
        error = named + " has mode " + mode_text(about.st_mode) +
                ": others than its owner may use it; make it owner-only with chmod 600 " + path;
    } else if (about.st_size > static_cast<off_t>(max_bytes)) {
        error = named + " is larger than " + std::to_string(max_bytes) + " bytes";
    }
    std::string text(max_bytes, '\0');
    ssize_t got = error.empty() ? ::read(fd, text.data(), text.size()) : 0;
    if (error.empty() && got < 0) {
        error = "cannot read " + named + ": " + std::strerror(errno);
    }
    ::close(fd);
    if (!error.empty()) {
        return error;
    }
    text.resize(static_cast<std::size_t>(got));
    out = std::move(text);
    return "";
}

} // namespace kr
