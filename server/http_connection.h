#pragma once

#include "server/http_listener.h"

#include <boost/asio/ip/tcp.hpp>

#include <memory>

namespace kr {

class http_routes;

// Serves one accepted connection until it closes (see http_listener for the rules), on the one thread
// that runs the socket's io_context: reads, writes and the routes' work. With a TLS context the
// connection is HTTPS (its handshake first), without one plain HTTP. It keeps itself alive through the
// handlers it has pending, so dropping them (when the listener stops) ends it.
void serve_connection(boost::asio::ip::tcp::socket socket, std::shared_ptr<boost::asio::ssl::context> tls,
                      const http_listener::settings& limits, http_routes& routes);

} // namespace kr
