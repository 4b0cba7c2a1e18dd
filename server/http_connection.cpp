#include "server/http_connection.h"

#include "server/http_session.h"

namespace kr {

void serve_connection(boost::asio::ip::tcp::socket socket, const http_listener::settings& limits,
                      http_routes& routes) {
    using http_session_parts::http_session;
    std::make_shared<http_session<boost::beast::tcp_stream>>(boost::beast::tcp_stream(std::move(socket)),
                                                             nullptr, limits, routes)
        ->wait_for_request(limits.request_timeout);
}

} // namespace kr
