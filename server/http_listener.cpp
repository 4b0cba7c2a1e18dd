#include "server/http_listener.h"

#include "server/http_connection.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace kr {

namespace net = boost::asio;
using tcp = net::ip::tcp;

struct http_listener::parts {
    parts(const settings& c, http_routes& r)
        : config(c), routes(r), acceptor(accept_loop), retry(accept_loop) {
        config.threads = std::max(config.threads, 1);
        for (int i = 0; i < config.threads; ++i) {
            loops.push_back(std::make_unique<net::io_context>(1));
            // A loop makes its event queue (file descriptors) when first used: now, so that a shortage
            // shows when the server starts rather than when a connection comes.
            net::steady_timer first_use(*loops.back());
        }
    }

    // The requests being worked on finish; every other connection is dropped with its loop.
    ~parts() {
        accept_loop.stop();
        for (auto& loop : loops) {
            loop->stop();
        }
        for (std::thread& t : threads) {
            t.join();
        }
    }

    void accept() {
        // Each connection goes to the next thread in turn and stays there: its reads, writes, deadline and
        // work never run at once, and a connection that is only waiting costs its thread nothing.
        net::io_context& next = *loops[next_loop++ % loops.size()];
        acceptor.async_accept(next, [this](boost::system::error_code ec, tcp::socket socket) {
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
            if (config.opener) {
                config.opener->serve(std::move(socket), config, routes);
            } else {
                serve_connection(std::move(socket), config, routes);
            }
            accept();
        });
    }

    settings config;
    http_routes& routes;
    // One event loop for each thread (so none of them waits on a lock shared with the others), and one
    // more that only accepts, so that a thread busy with a slow request never holds up new connections.
    std::vector<std::unique_ptr<net::io_context>> loops;
    net::io_context accept_loop{1};
    tcp::acceptor acceptor;
    net::steady_timer retry;
    std::size_t next_loop = 0;
    std::vector<std::thread> threads;
};

std::unique_ptr<http_listener> http_listener::start(const settings& config, http_routes& routes,
                                                    std::string& error) {
    std::unique_ptr<parts> p;
    try {
        p = std::make_unique<parts>(config, routes);
    } catch (const std::exception& e) {
        error = "cannot start " + std::to_string(config.threads) + " threads: " + e.what();
        return nullptr;
    }
    boost::system::error_code ec;
    tcp::resolver resolver(p->accept_loop);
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
    // Every thread from the start, so the first connections find theirs as quickly as later ones.
    auto run = [](net::io_context* io) {
        auto keep = net::make_work_guard(*io);
        io->run();
    };
    try {
        p->threads.emplace_back(run, &p->accept_loop);
        for (auto& loop : p->loops) {
            p->threads.emplace_back(run, loop.get());
        }
    } catch (const std::system_error& e) {
        error = "cannot start " + std::to_string(config.threads) + " threads: " + e.what();
        return nullptr;
    }
    return std::unique_ptr<http_listener>(new http_listener(std::move(p)));
}

http_listener::http_listener(std::unique_ptr<parts> p) : parts_(std::move(p)) {}

http_listener::~http_listener() = default;

int http_listener::port() const {
    boost::system::error_code ec;
    return parts_->acceptor.local_endpoint(ec).port();
}

} // namespace kr
