#include "server/http_listener.h"

#include "server/http_connection.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>

#include <sched.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace kr {

namespace net = boost::asio;
using tcp = net::ip::tcp;

struct http_listener::parts {
    parts(const settings& c, http_routes& r)
        : config(c), routes(r), io(io_threads()), acceptor(io), retry(io),
          workers(static_cast<std::size_t>(std::max(config.threads, 1))) {}

    // One thread for each processor the process may run on, up to 4: they only parse and copy bytes.
    static int io_threads() {
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
        return std::clamp(count, 1, 4);
    }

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
            serve_connection(std::move(socket), config, routes, workers);
            accept();
        });
    }

    settings config;
    http_routes& routes;
    net::io_context io;
    tcp::acceptor acceptor;
    net::steady_timer retry;
    // Declared after io, so that work still queued is dropped (and the connections it holds closed) while
    // io is there.
    net::thread_pool workers;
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
    for (int i = 0; i < parts::io_threads(); ++i) {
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
    // The requests being worked on finish; queued work is dropped.
    parts_->workers.stop();
    parts_->workers.join();
}

int http_listener::port() const {
    boost::system::error_code ec;
    return parts_->acceptor.local_endpoint(ec).port();
}

} // namespace kr
