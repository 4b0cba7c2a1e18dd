#pragma once

#include <memory>
#include <string>

namespace boost::asio::ssl {
class context;
}

namespace kr {

// The TLS side of a server that speaks HTTPS: its certificate (a PEM file, the server's own certificate
// first and then any chain) and its private key (a PEM file without a passphrase that only its owner may
// read, see owner_only_file.h), for TLS 1.2 and later. nullptr with error when either cannot be read or
// used, or when the key is not the certificate's: one line that names the file and what is wrong with it.
std::shared_ptr<boost::asio::ssl::context> read_tls_context(const std::string& certificate_file,
                                                            const std::string& key_file, std::string& error);

} // namespace kr
