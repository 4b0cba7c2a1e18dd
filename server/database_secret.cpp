#include "server/database_secret.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kr {

namespace {

constexpr std::size_t secret_length = 40;
constexpr std::size_t min_secret_length = 16;
constexpr std::size_t max_file_bytes = 4096;

std::string system_error(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

std::string mode_text(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

bool random_secret(std::string& out) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr unsigned letters = sizeof alphabet - 1;
    // Bytes at or above the largest multiple of 62 would favour the first letters; they are drawn again.
    constexpr unsigned fair = 256 / letters * letters;
    out.clear();
    while (out.size() < secret_length) {
        unsigned char bytes[64];
        ssize_t got = getrandom(bytes, sizeof bytes, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        for (ssize_t i = 0; i < got && out.size() < secret_length; ++i) {
            if (bytes[i] < fair) {
                out.push_back(alphabet[bytes[i] % letters]);
            }
        }
    }
    return true;
}

std::string create(const std::string& path, database_secret& out) {
    if (!random_secret(out.value)) {
        return "cannot draw a random secret: " + std::string(std::strerror(errno));
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return system_error("cannot create the secret file", path);
    }
    std::string text = out.value + "\n";
    bool ok = ::fchmod(fd, 0600) == 0 &&
              ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    std::string error = ok ? "" : system_error("cannot write the secret file", path);
    ::close(fd);
    if (!ok) {
        ::unlink(path.c_str());
        out.value.clear();
        return error;
    }
    out.created = true;
    return "";
}

// Reads the secret from the open file fd, and closes it.
std::string read_secret(int fd, const std::string& path, std::string& out) {
    struct stat about {};
    std::string error;
    if (::fstat(fd, &about) != 0) {
        error = system_error("cannot look at the secret file", path);
    } else if (!S_ISREG(about.st_mode)) {
        error = "the secret file " + path + " is not a regular file";
    } else if (about.st_uid != ::geteuid()) {
        error =
            "the secret file " + path + " belongs to another user (uid " + std::to_string(about.st_uid) + ")";
    } else if ((about.st_mode & 077) != 0) {
        error = "the secret file " + path + " has mode " + mode_text(about.st_mode) +
                ": others than its owner may use it; make it owner-only with chmod 600 " + path;
    } else if (about.st_size > static_cast<off_t>(max_file_bytes)) {
        error = "the secret file " + path + " is larger than " + std::to_string(max_file_bytes) + " bytes";
    }
    std::string text(max_file_bytes, '\0');
    ssize_t got = error.empty() ? ::read(fd, text.data(), text.size()) : 0;
    ::close(fd);
    if (!error.empty()) {
        return error;
    }
    if (got < 0) {
        return system_error("cannot read the secret file", path);
    }
    text.resize(static_cast<std::size_t>(got));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    if (text.size() < min_secret_length) {
        return "the secret file " + path + " holds no secret of at least " +
               std::to_string(min_secret_length) + " characters";
    }
    out = std::move(text);
    return "";
}

} // namespace

std::string load_database_secret(const std::string& path, database_secret& out) {
    out = database_secret();
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        return create(path, out);
    }
    if (fd < 0) {
        return system_error("cannot open the secret file", path);
    }
    return read_secret(fd, path, out.value);
}

std::string reload_database_secret(const std::string& path, std::string& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return system_error("cannot open the secret file", path);
    }
    std::string read;
    std::string error = read_secret(fd, path, read);
    if (error.empty()) {
        out = std::move(read);
    }
    return error;
}

bool is_database_secret(std::string_view given, std::string_view secret) {
    unsigned difference = given.size() == secret.size() ? 0 : 1;
    for (std::size_t i = 0; i < secret.size(); ++i) {
        unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        difference |= g ^ static_cast<unsigned char>(secret[i]);
    }
    return difference == 0 && !secret.empty();
}

} // namespace kr
