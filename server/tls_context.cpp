#include "server/tls_context.h"

#include "server/owner_only_file.h"

#include <boost/asio/ssl/context.hpp>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace kr {

namespace {

namespace ssl = boost::asio::ssl;

constexpr std::size_t max_pem_bytes = std::size_t{1} << 20;

// The key's bytes are wiped when it has been read into the context.
struct wiped_text {
    std::string text;
    ~wiped_text() { OPENSSL_cleanse(text.data(), text.size()); }
};

} // namespace

std::shared_ptr<ssl::context> read_tls_context(const std::string& certificate_file,
                                               const std::string& key_file, std::string& error) {
    std::ifstream file(certificate_file, std::ios::binary);
    std::string certificate((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad()) {
        error = "cannot read the TLS certificate file " + certificate_file + ": " + std::strerror(errno);
        return nullptr;
    }
    if (certificate.size() > max_pem_bytes) {
        error = "the TLS certificate file " + certificate_file + " is larger than " +
                std::to_string(max_pem_bytes) + " bytes";
        return nullptr;
    }
    wiped_text key;
    error = read_owner_only_file(key_file, "TLS key file", max_pem_bytes, key.text);
    if (!error.empty()) {
        return nullptr;
    }

    auto context = std::make_shared<ssl::context>(ssl::context::tls_server);
    SSL_CTX* native = context->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_compression |
                         ssl::context::single_dh_use);
    // A server started by a service has nobody to type a passphrase: a key that wants one is refused.
    bool passphrase_asked = false;
    context->set_password_callback([&passphrase_asked](std::size_t, ssl::context::password_purpose) {
        passphrase_asked = true;
        return std::string();
    });

    boost::system::error_code ec;
    context->use_certificate_chain(boost::asio::buffer(certificate), ec);
    if (ec) {
        error = "the TLS certificate file " + certificate_file + " holds no certificate in PEM form (" +
                ec.message() + ")";
        return nullptr;
    }
    context->use_private_key(boost::asio::buffer(key.text), ssl::context::pem, ec);
    if (passphrase_asked) {
        error = "the TLS key file " + key_file +
                " is protected by a passphrase; give the server a copy without one (openssl pkey -in " +
                key_file + " -out NEW_FILE)";
        return nullptr;
    }
    const bool mismatch =
        ec && ec.category() == boost::asio::error::get_ssl_category() &&
        ERR_GET_REASON(static_cast<unsigned long>(ec.value())) == X509_R_KEY_VALUES_MISMATCH;
    if (ec && !mismatch) {
        error = "the TLS key file " + key_file + " holds no private key in PEM form (" + ec.message() + ")";
        return nullptr;
    }
    if (mismatch || SSL_CTX_check_private_key(native) != 1) {
        error = "the TLS key file " + key_file + " is not the key of the certificate in " + certificate_file;
        return nullptr;
    }
    // The callback above only lives in this call.
    context->set_password_callback([](std::size_t, ssl::context::password_purpose) { return std::string(); });
    return context;
}

} // namespace kr
