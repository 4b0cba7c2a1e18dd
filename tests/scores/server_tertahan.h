#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kr::testing {

// A server on 127.0.0.1 that accepts connections and reads each request whole, but answers only once it is
// released, every request with the same canned body; one that is never released stands for a server that
// never answers. It serves what the score server never sends (an array table, a body that is no JSON), or
// a script of answers given in order, to make a race come out one way every time.
class server_tertahan {
  public:
    explicit server_tertahan(std::string isi = "null", int status = 200)
        : server_tertahan(std::vector<std::string>{jawaban(status, isi)}) {
        std::lock_guard<std::mutex> kunci(mutex_);
        dilepas_ = false;
    }
    // Released at once: request i gets answer i, every request after the last gets the last.
    explicit server_tertahan(std::vector<std::string> naskah) : jawaban_(std::move(naskah)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd_, 16) != 0 ||
            getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        port_ = ntohs(addr.sin_port);
        penerima_ = std::thread([this] { terima(); });
    }
    server_tertahan(const server_tertahan&) = delete;
    server_tertahan& operator=(const server_tertahan&) = delete;
    ~server_tertahan() {
        {
            std::lock_guard<std::mutex> kunci(mutex_);
            berhenti_ = true;
        }
        lepas_cv_.notify_all();
        penerima_.join();
        for (std::thread& t : sambungan_) {
            t.join();
        }
        close(fd_);
    }

    std::string alamat() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    // Answers every request read so far and every later one.
    void lepas() {
        {
            std::lock_guard<std::mutex> kunci(mutex_);
            dilepas_ = true;
        }
        lepas_cv_.notify_all();
    }
    // Requests read whole so far.
    int diterima() const {
        std::lock_guard<std::mutex> kunci(mutex_);
        return diterima_;
    }
    // Waits until `n` requests have been read whole (another process may be sending them); false when
    // they have not come after ten seconds.
    bool tunggu_diterima(int n) const {
        std::unique_lock<std::mutex> kunci(mutex_);
        return diterima_cv_.wait_for(kunci, std::chrono::seconds(10), [&] { return diterima_ >= n; });
    }
    // Waits until the clients of `n` requests have closed their connections while they waited for the answer
    // (a transfer taken off by the client's own thread); false when they have not after ten seconds.
    bool tunggu_ditinggal(int n) const {
        std::unique_lock<std::mutex> kunci(mutex_);
        return diterima_cv_.wait_for(kunci, std::chrono::seconds(10), [&] { return ditinggal_ >= n; });
    }
    // Those requests as read, head and body.
    std::vector<std::string> permintaan() const {
        std::lock_guard<std::mutex> kunci(mutex_);
        return permintaan_;
    }
    // An answer of the script, with an ETag header when `etag` is not empty.
    static std::string jawaban(int status, const std::string& isi, const std::string& etag = "") {
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\n" +
               (etag.empty() ? "" : "ETag: " + etag + "\r\n") +
               "Content-Length: " + std::to_string(isi.size()) + "\r\nConnection: close\r\n\r\n" + isi;
    }

  private:
    void terima() {
        while (true) {
            {
                std::lock_guard<std::mutex> kunci(mutex_);
                if (berhenti_) {
                    return;
                }
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) {
                continue;
            }
            const int s = accept(fd_, nullptr, nullptr);
            if (s >= 0) {
                sambungan_.emplace_back([this, s] { layani(s); });
            }
        }
    }

    void layani(int s) {
        std::string masuk;
        char buf[4096];
        std::size_t perlu = std::string::npos;
        while (perlu == std::string::npos || masuk.size() < perlu) {
            pollfd p{s, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) {
                std::lock_guard<std::mutex> kunci(mutex_);
                if (berhenti_) {
                    close(s);
                    return;
                }
                continue;
            }
            const ssize_t n = read(s, buf, sizeof(buf));
            if (n <= 0) {
                close(s);
                return;
            }
            masuk.append(buf, static_cast<std::size_t>(n));
            const std::size_t akhir = masuk.find("\r\n\r\n");
            if (perlu == std::string::npos && akhir != std::string::npos) {
                const std::size_t cl = masuk.find("Content-Length: ");
                const std::size_t panjang = cl != std::string::npos && cl < akhir
                                                ? std::strtoul(masuk.c_str() + cl + 16, nullptr, 10)
                                                : 0;
                perlu = akhir + 4 + panjang;
            }
        }
        std::unique_lock<std::mutex> kunci(mutex_);
        const std::string& jawab = jawaban_[std::min(permintaan_.size(), jawaban_.size() - 1)];
        permintaan_.push_back(std::move(masuk));
        ++diterima_;
        diterima_cv_.notify_all();
        while (!lepas_cv_.wait_for(kunci, std::chrono::milliseconds(20),
                                   [this] { return dilepas_ || berhenti_; })) {
            // A client that gives the request up closes its end before the answer.
            kunci.unlock();
            pollfd p{s, POLLIN, 0};
            if (poll(&p, 1, 0) > 0 && read(s, buf, 1) <= 0) {
                close(s);
                std::lock_guard<std::mutex> terkunci(mutex_);
                ++ditinggal_;
                diterima_cv_.notify_all();
                return;
            }
            kunci.lock();
        }
        if (dilepas_) {
            kunci.unlock();
            (void)!send(s, jawab.data(), jawab.size(), MSG_NOSIGNAL);
        }
        close(s);
    }

    std::vector<std::string> jawaban_;
    std::vector<std::string> permintaan_;
    int fd_ = -1;
    int port_ = 0;
    std::thread penerima_;
    std::vector<std::thread> sambungan_;
    mutable std::mutex mutex_;
    std::condition_variable lepas_cv_;
    mutable std::condition_variable diterima_cv_;
    bool dilepas_ = true;
    bool berhenti_ = false;
    int diterima_ = 0;
    int ditinggal_ = 0;
};

} // namespace kr::testing
