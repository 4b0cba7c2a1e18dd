#pragma once

#include "server/http_listener.h"

#include <boost/asio/ip/tcp.hpp>

#include <string_view>

namespace kr {

class http_routes;

// Serves one accepted connection as plain HTTP until it closes (see http_listener for the rules), on the
// one thread that runs the socket's io_context: reads, writes and the routes' work. It keeps itself alive
// through the handlers it has pending, so dropping them (when the listener stops) ends it.
void serve_connection(boost::asio::ip::tcp::socket socket, const http_listener::settings& limits,
                      http_routes& routes);

// What serves a listener's connections when they are not plain HTTP (HTTPS: tls_connections.h). serve()
// is called on the accepting thread for each connection, whose socket runs on its own io_context.
class connection_opener {
  public:
    virtual ~connection_opener() = default;
    virtual void serve(boost::asio::ip::tcp::socket socket, const http_listener::settings& limits,
                       http_routes& routes) = 0;
    // The scheme of the addresses it serves: "https://".
    virtual std::string_view scheme() const = 0;
};

} // namespace kr
