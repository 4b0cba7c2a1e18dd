#include "server/tls_connections.h"

#include "server/http_session.h"
#include "server/tls_context.h"

#include <boost/asio/ssl/context.hpp>
#include <boost/beast/ssl.hpp>

namespace kr {

namespace http_session_parts {

using tls_stream = beast::ssl_stream<beast::tcp_stream>;

template <> struct http_stream_ends<tls_stream> {
    // A client that closes its socket without TLS's close_notify.
    static bool client_left(const beast::error_code& ec) { return ec == net::ssl::error::stream_truncated; }
    // close_notify first, so that the client knows the answer is whole.
    template <class Done> static void end_sending(tls_stream& stream, Done done) {
        stream.async_shutdown([done = std::move(done)](beast::error_code) { done(); });
    }
};

} // namespace http_session_parts

std::shared_ptr<tls_connections> tls_connections::read(const std::string& certificate_file,
                                                       const std::string& key_file, std::string& error) {
    std::shared_ptr<boost::asio::ssl::context> context = read_tls_context(certificate_file, key_file, error);
    if (!context) {
        return nullptr;
    }
    return std::shared_ptr<tls_connections>(
        new tls_connections(certificate_file, key_file, std::move(context)));
}

tls_connections::tls_connections(std::string certificate_file, std::string key_file,
                                 std::shared_ptr<boost::asio::ssl::context> context)
    : certificate_file_(std::move(certificate_file)), key_file_(std::move(key_file)),
      context_(std::move(context)) {}

std::string tls_connections::read_again() {
    std::string error;
    std::shared_ptr<boost::asio::ssl::context> read = read_tls_context(certificate_file_, key_file_, error);
    if (read) {
        std::lock_guard<std::mutex> lock(mutex_);
        context_ = std::move(read);
    }
    return error;
}

std::shared_ptr<boost::asio::ssl::context> tls_connections::context() {
    std::lock_guard<std::mutex> lock(mutex_);
    return context_;
}

void tls_connections::serve(boost::asio::ip::tcp::socket socket, const http_listener::settings& limits,
                            http_routes& routes) {
    using namespace http_session_parts;
    std::shared_ptr<boost::asio::ssl::context> tls = context();
    auto stream = std::make_shared<tls_stream>(std::move(socket), *tls);
    // A client that speaks plain HTTP here, or stops in the middle of the handshake, is dropped; nobody is
    // told.
    beast::get_lowest_layer(*stream).expires_after(limits.request_timeout);
    stream->async_handshake(
        net::ssl::stream_base::server, [stream, tls, &limits, &routes](beast::error_code ec) mutable {
            if (ec) {
                return;
            }
            std::make_shared<http_session<tls_stream>>(std::move(*stream), std::move(tls), limits, routes)
                ->wait_for_request(limits.request_timeout);
        });
}

} // namespace kr
