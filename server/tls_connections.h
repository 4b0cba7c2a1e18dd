#pragma once

#include "server/http_connection.h"

#include <memory>
#include <mutex>
#include <string>

namespace boost::asio::ssl {
class context;
}

namespace kr {

// HTTPS for a listener (http_listener::settings::opener): each connection's TLS handshake, done within
// request_timeout or the connection is dropped, then the same serving as plain HTTP over it. The
// certificate and key come from files (tls_context.h) and can be read again while the server runs, for
// the connections after that.
class tls_connections final : public connection_opener {
  public:
    // nullptr with error (one line) when the two files cannot be used.
    static std::shared_ptr<tls_connections> read(const std::string& certificate_file,
                                                 const std::string& key_file, std::string& error);

    // Reads the two files again. "" when that worked, and connections from now on use them; otherwise why
    // not, and the pair in use stays. Any thread may call it while connections are served.
    std::string read_again();

    void serve(boost::asio::ip::tcp::socket socket, const http_listener::settings& limits,
               http_routes& routes) override;
    std::string_view scheme() const override { return "https://"; }

  private:
    tls_connections(std::string certificate_file, std::string key_file,
                    std::shared_ptr<boost::asio::ssl::context> context);
    std::shared_ptr<boost::asio::ssl::context> context();

    const std::string certificate_file_;
    const std::string key_file_;
    std::mutex mutex_;
    // Each connection keeps the context it began with.
    std::shared_ptr<boost::asio::ssl::context> context_;
};

} // namespace kr
