#include "server/http_listener.h"

#include "server/http_connection.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <thread>
#include <vector>

namespace kr {

namespace net = boost::asio;
using tcp = net::ip::tcp;

struct http_listener::parts {
    parts(const settings& c, http_routes& r)
        : config(c), routes(r), io(config.threads), acceptor(io), retry(io) {}

    void accept() {
        // Each connection on a strand of its own: its reads, writes and deadline never run at once.
        acceptor.async_accept(net::make_strand(io), [this](boost::system::error_code ec, tcp::socket socket) {
            if (ec == net::error::operation_aborted) {
                return;
            }
            if (ec) {
                // Out of file descriptors, say: try again shortly rather than spin.
                retry.expires_after(std::chrono::milliseconds(50));
                retry.async_wait([this](boost::system::error_code) { accept(); });
                return;
            }
            boost::system::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            serve_connection(std::move(socket), config, routes);
            accept();
        });
    }

    settings config;
    http_routes& routes;
    net::io_context io;
    tcp::acceptor acceptor;
    net::steady_timer retry;
    std::vector<std::thread> threads;
};

std::unique_ptr<http_listener> http_listener::start(const settings& config, http_routes& routes,
                                                    std::string& error) {
    auto p = std::make_unique<parts>(config, routes);
    if (p->config.threads < 1) {
        p->config.threads = 1;
    }
    boost::system::error_code ec;
    tcp::resolver resolver(p->io);
    auto found = resolver.resolve(config.address, std::to_string(config.port),
                                  tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (!ec && found.empty()) {
        ec = net::error::host_not_found;
    }
    if (!ec) {
        tcp::endpoint at = found.begin()->endpoint();
        p->acceptor.open(at.protocol(), ec);
        if (!ec) {
            p->acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
        }
        if (!ec) {
            p->acceptor.bind(at, ec);
        }
        if (!ec) {
            p->acceptor.listen(net::socket_base::max_listen_connections, ec);
        }
    }
    if (ec) {
        error = "cannot listen on " + config.address + ":" + std::to_string(config.port) +
                " (the address is not this machine's, or the port is taken)";
        return nullptr;
    }
    p->accept();
    // Every thread from the start, so the first connections find one as quickly as later ones.
    for (int i = 0; i < p->config.threads; ++i) {
        p->threads.emplace_back([io = &p->io] { io->run(); });
    }
    return std::unique_ptr<http_listener>(new http_listener(std::move(p)));
}

http_listener::http_listener(std::unique_ptr<parts> p) : parts_(std::move(p)) {}

http_listener::~http_listener() {
    parts_->io.stop();
    for (std::thread& t : parts_->threads) {
        t.join();
    }
}

int http_listener::port() const {
    boost::system::error_code ec;
    return parts_->acceptor.local_endpoint(ec).port();
}

} // namespace kr
