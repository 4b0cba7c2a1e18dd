#pragma once

#include "tests/server/raw_http.h"

#include <functional>
#include <string>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace kr::testing {

// One TLS connection to 127.0.0.1:port, made at once, whose server must show a certificate that ca_file's
// certificates sign for `name` (a host name or an IP address), as a browser checks it. A max_version
// (TLS1_1_VERSION, say) plays an old client; 0: the newest both sides speak.
class tls_client {
  public:
    tls_client(int port, const std::string& ca_file, const std::string& name = "localhost",
               int max_version = 0);
    ~tls_client();
    tls_client(const tls_client&) = delete;
    tls_client& operator=(const tls_client&) = delete;

    // "" when the connection and its handshake worked, otherwise why not (OpenSSL's reason).
    const std::string& error() const { return error_; }
    bool send(const std::string& text);
    // Reads until enough(all read so far) holds or the server ends the connection (30 s at most).
    std::string receive(const std::function<bool(const std::string&)>& enough);
    // The subject of the certificate the server showed, in OpenSSL's one-line form ("/CN=...").
    std::string peer_subject() const;

  private:
    std::string error_;
    int fd_ = -1;
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
};

// The requests written at once on one TLS connection, and the whole answers that came before it closed.
std::vector<raw_answer> tls_pipelined(int port, const std::string& ca_file, const std::string& requests);

} // namespace kr::testing
