#include "server/database_secret.h"

#include "server/owner_only_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kr {

namespace {

constexpr std::size_t secret_length = 40;
constexpr std::size_t min_secret_length = 16;
constexpr std::size_t max_file_bytes = 4096;

std::string system_error(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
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

// The secret in the file at path, without the line end and spaces after it.
std::string read_secret(const std::string& path, std::string& out) {
    std::string text;
    std::string error = read_owner_only_file(path, "secret file", max_file_bytes, text);
    if (!error.empty()) {
        return error;
    }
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
    struct stat about {};
    if (::lstat(path.c_str(), &about) != 0 && errno == ENOENT) {
        return create(path, out);
    }
    return read_secret(path, out.value);
}

std::string reload_database_secret(const std::string& path, std::string& out) {
    std::string read;
    std::string error = read_secret(path, read);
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
