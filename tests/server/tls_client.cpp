#include "tests/server/tls_client.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace kr::testing {

namespace {

std::string openssl_reason() {
    char text[256] = "";
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return text;
}

} // namespace

tls_client::tls_client(int port, const std::string& ca_file, const std::string& name, int max_version) {
    fd_ = connect_local(port);
    context_ = SSL_CTX_new(TLS_client_method());
    if (fd_ < 0 || context_ == nullptr) {
        error_ = "cannot connect";
        return;
    }
    if (SSL_CTX_load_verify_locations(context_, ca_file.c_str(), nullptr) != 1) {
        error_ = "cannot read " + ca_file + ": " + openssl_reason();
        return;
    }
    SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
    if (max_version != 0) {
        // An old client at the security level that lets it offer the old versions at all.
        SSL_CTX_set_security_level(context_, 0);
        SSL_CTX_set_min_proto_version(context_, TLS1_VERSION);
        SSL_CTX_set_max_proto_version(context_, max_version);
    }
    ssl_ = SSL_new(context_);
    in_addr ip{};
    X509_VERIFY_PARAM* check = SSL_get0_param(ssl_);
    if (inet_pton(AF_INET, name.c_str(), &ip) == 1) {
        X509_VERIFY_PARAM_set1_ip_asc(check, name.c_str());
    } else {
        X509_VERIFY_PARAM_set1_host(check, name.c_str(), 0);
        SSL_set_tlsext_host_name(ssl_, name.c_str());
    }
    SSL_set_fd(ssl_, fd_);
    if (SSL_connect(ssl_) != 1) {
        error_ = "handshake: " + openssl_reason();
    }
}

tls_client::~tls_client() {
    if (ssl_ != nullptr) {
        SSL_free(ssl_);
    }
    SSL_CTX_free(context_);
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool tls_client::send(const std::string& text) {
    return error_.empty() && SSL_write(ssl_, text.data(), static_cast<int>(text.size())) > 0;
}

std::string tls_client::receive(const std::function<bool(const std::string&)>& enough) {
    std::string text;
    if (!error_.empty()) {
        return text;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    char buffer[16384];
    while (!enough(text) && std::chrono::steady_clock::now() < deadline) {
        if (SSL_pending(ssl_) == 0) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) {
                continue;
            }
        }
        int n = SSL_read(ssl_, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

std::string tls_client::peer_subject() const {
    X509* certificate = ssl_ == nullptr ? nullptr : SSL_get1_peer_certificate(ssl_);
    if (certificate == nullptr) {
        return "";
    }
    char text[256] = "";
    X509_NAME_oneline(X509_get_subject_name(certificate), text, sizeof text);
    X509_free(certificate);
    return text;
}

std::vector<raw_answer> tls_pipelined(int port, const std::string& ca_file, const std::string& requests) {
    tls_client client(port, ca_file);
    if (!client.send(requests)) {
        return {};
    }
    return split_answers(client.receive([](const std::string&) { return false; }));
}

} // namespace kr::testing
