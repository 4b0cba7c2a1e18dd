#pragma once

#include "server/http_listener.h"
#include "server/http_routes.h"
#include "server/loop_wakeups.h"

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>

// The one implementation of a served connection, a template over its stream, for http_connection.cpp
// (plain TCP) and tls_connections.cpp (TLS) alone.
namespace kr::http_session_parts {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// After an answer that closes the connection the server stops sending, then throws away what the client
// still sends for a moment before it closes the socket: closing with unread bytes would reset the
// connection, and a client still sending its body could lose the answer.
inline constexpr std::size_t linger_bytes = std::size_t{1} << 20;
inline constexpr std::chrono::seconds linger_time{1};
inline constexpr std::size_t large_read_bytes = 65536;
inline constexpr char continue_line[] = "HTTP/1.1 100 Continue\r\n\r\n";

inline std::string_view view(beast::string_view text) {
    return {text.data(), text.size()};
}

enum class phase { header, body };

// What the routes give an open stream, waiting for the connection's thread to send it.
class http_stream_queue : public http_stream {
  public:
    enum class state { open, finishing, dropped, closed };

    http_stream_queue(std::size_t limit, std::function<void()> wake)
        : limit_(limit), wake_(std::move(wake)) {}

    bool send(std::string text) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ != state::open) {
            return false;
        }
        if (queued_.size() + text.size() > limit_) {
            // The client takes nothing: it goes, and what it did not take with it.
            state_ = state::dropped;
            queued_.clear();
            wake_locked();
            return false;
        }
        queued_ += text;
        wake_locked();
        return true;
    }

    void finish() override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (state_ == state::open) {
            state_ = state::finishing;
            wake_locked();
        }
    }

    bool open() const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return state_ == state::open;
    }

    // On the connection's thread: what to send now, and the state after it.
    state take(std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = false;
        text = std::move(queued_);
        queued_.clear();
        return state_;
    }

    void close() {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = state::closed;
        queued_.clear();
    }

  private:
    void wake_locked() {
        if (!woken_) {
            woken_ = true;
            wake_();
        }
    }

    mutable std::mutex mutex_;
    std::string queued_;
    state state_ = state::open;
    bool woken_ = false;
    std::size_t limit_;
    std::function<void()> wake_;
};

inline std::string status_line(int status) {
    return "HTTP/1.1 " + std::to_string(status) + " " +
           std::string(view(http::obsolete_reason(static_cast<http::status>(status)))) + "\r\n";
}

// What a stream other than plain TCP does differently, beyond reading and writing: this is plain TCP's.
// A TLS stream's specialisation is beside its connections (tls_connections.cpp).
template <class Stream> struct http_stream_ends {
    // Whether a read's error means no more than that the client has gone.
    static bool client_left(const beast::error_code&) { return false; }
    // Ends what the server sends on a connection that closes after its answer, then calls done.
    template <class Done> static void end_sending(Stream&, Done done) { done(); }
};

// One connection, served over a stream of any kind (plain TCP or TLS, whose handshake is done before):
// the same reading, answering, streaming and closing over each. keep holds what the stream needs while
// the connection lasts (a TLS context), or nothing.
template <class Stream> class http_session : public std::enable_shared_from_this<http_session<Stream>> {
  public:
    http_session(Stream stream, std::shared_ptr<const void> keep, const http_listener::settings& limits,
                 http_routes& routes)
        : keep_(std::move(keep)), stream_(std::move(stream)), limits_(limits), routes_(routes) {
        buffer_.max_size(limits.header_bytes + large_read_bytes);
    }

    void wait_for_request(std::chrono::milliseconds idle) {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(limits_.header_bytes));
        parser_->body_limit(limits_.max_body_bytes);
        head_ = {};
        started_.reset();
        if (buffer_.size() > 0) {
            // The next of pipelined requests, or part of it, is here already.
            read_header();
            return;
        }
        lowest().expires_after(idle);
        stream_.async_read_some(buffer_.prepare(beast::read_size(buffer_, large_read_bytes)),
                                [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                                    if (!ec) {
                                        self->buffer_.commit(n);
                                        self->read_header();
                                    }
                                });
    }

  private:
    beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }

    void read_header() {
        deadline_ = std::chrono::steady_clock::now() + limits_.request_timeout;
        lowest().expires_at(deadline_);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->on_header(ec); });
    }

    void on_header(beast::error_code ec) {
        if (ec) {
            refuse_broken(ec, phase::header);
            return;
        }
        lowest().expires_never();
        started_ = std::chrono::steady_clock::now();
        const auto& request = parser_->get();
        head_ = {};
        head_.method = view(request.method_string());
        head_.target = view(request.target());
        head_.if_match = view(request["if-match"]);
        head_.if_none_match = view(request[http::field::if_none_match]);
        head_.firebase_etag = view(request["X-Firebase-ETag"]);
        head_.method_override = view(request["X-HTTP-Method-Override"]);
        head_.request_headers = view(request[http::field::access_control_request_headers]);
        head_.accept_encoding = view(request[http::field::accept_encoding]);
        head_.accept = view(request[http::field::accept]);
        head_.host = view(request[http::field::host]);
        if (request.version() >= 11 && request.find(http::field::host) == request.end()) {
            refuse(400, "Bad request: an HTTP/1.1 request needs a Host header.");
            return;
        }
        if (static_cast<std::size_t>(std::distance(request.begin(), request.end())) > limits_.header_fields) {
            refuse(431, "Request header fields too large: at most " + std::to_string(limits_.header_fields) +
                            " header lines.");
            return;
        }
        if (std::optional<http_answer> answer = routes_.answer_head(head_)) {
            if (answer->stream && parser_->is_done()) {
                open_stream(std::move(*answer));
                return;
            }
            // A body the routes did not want is never read: the connection closes after the answer.
            send(std::move(*answer), !parser_->is_done());
            return;
        }
        if (!parser_->content_length() && !parser_->chunked()) {
            refuse(411, "Length required: send the body with a Content-Length.");
            return;
        }
        if (beast::iequals(request[http::field::expect], "100-continue")) {
            lowest().expires_at(deadline_);
            net::async_write(stream_, net::buffer(continue_line, sizeof continue_line - 1),
                             [self = this->shared_from_this()](beast::error_code write_ec, std::size_t) {
                                 if (!write_ec) {
                                     self->read_body();
                                 }
                             });
            return;
        }
        read_body();
    }

    void read_body() {
        // The buffer grows only as far as a read needs: room for large reads where a large body comes.
        if (parser_->chunked() || parser_->content_length().value_or(0) > large_read_bytes) {
            buffer_.reserve(large_read_bytes);
        }
        lowest().expires_at(deadline_);
        http::async_read(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->on_body(ec); });
    }

    void on_body(beast::error_code ec) {
        if (ec) {
            refuse_broken(ec, phase::body);
            return;
        }
        lowest().expires_never();
        send(routes_.answer_body(head_, std::move(parser_->get().body())), false);
    }

    // A request that could not be read: a client that left or stalled is dropped; broken HTTP is answered.
    void refuse_broken(beast::error_code ec, phase at) {
        if (ec == beast::error::timeout || ec == http::error::end_of_stream ||
            ec == http::error::partial_message || ec == net::error::eof ||
            ec == net::error::connection_reset || ec == net::error::operation_aborted ||
            http_stream_ends<Stream>::client_left(ec)) {
            return;
        }
        if (ec == http::error::body_limit) {
            refuse(413, "Payload too large: the body may hold at most " +
                            std::to_string(limits_.max_body_bytes) + " bytes.");
        } else if (at == phase::header &&
                   (ec == http::error::header_limit || ec == http::error::buffer_overflow)) {
            // The parser has the method once the request line is whole.
            if (parser_->get().method_string().empty()) {
                refuse(414, "URI too long.");
            } else {
                refuse(431, "Request header fields too large: at most " +
                                std::to_string(limits_.header_bytes) + " bytes of header.");
            }
        } else {
            refuse(400, "Bad request: the request is not well-formed HTTP.");
        }
    }

    void refuse(int status, const std::string& message) {
        const auto& request = parser_->get();
        if (!request.method_string().empty() && head_.method.empty()) {
            head_ = {};
            head_.method = view(request.method_string());
            head_.target = view(request.target());
        }
        send(routes_.refusal(status, message), true);
    }

    void send(http_answer answer, bool close) {
        close = close || answer.status >= 400 || !parser_->is_header_done() || !parser_->get().keep_alive();
        response_.emplace();
        response_->version(11);
        response_->result(static_cast<unsigned>(answer.status));
        for (auto& [name, value] : answer.fields) {
            response_->set(name, value);
        }
        response_->keep_alive(!close);
        if (head_.method == "HEAD") {
            // The header of the answer a GET would have, its length included, and no body.
            response_->content_length(answer.body.size());
        } else {
            response_->body() = std::move(answer.body);
            response_->prepare_payload();
        }

        std::optional<std::chrono::nanoseconds> took;
        if (started_) {
            took = std::chrono::steady_clock::now() - *started_;
        }
        routes_.answered(head_.method.empty() ? nullptr : &head_, answer.status, took);

        lowest().expires_after(limits_.write_timeout + std::chrono::seconds(response_->body().size() >> 20));
        http::async_write(stream_, *response_,
                          [self = this->shared_from_this(), close](beast::error_code ec, std::size_t) {
                              if (ec) {
                                  return;
                              }
                              self->response_.reset();
                              if (close) {
                                  self->linger();
                              } else {
                                  self->wait_for_request(self->limits_.keep_alive);
                              }
                          });
    }

    // The connection becomes the answer's stream: its header now, then what the routes send, until one
    // side ends it. Nothing more is read as a request.
    void open_stream(http_answer answer) {
        routes_.answered(&head_, answer.status, std::chrono::steady_clock::now() - *started_);
        head_ = {};
        parser_.reset();
        buffer_.clear();
        buffer_.shrink_to_fit();
        lowest().expires_never();
        std::string header = status_line(answer.status);
        for (auto& [name, value] : answer.fields) {
            header.append(name).append(": ").append(value).append("\r\n");
        }
        header.append("Connection: close\r\n\r\n");
        std::weak_ptr<http_session> weak = this->shared_from_this();
        auto executor = lowest().get_executor();
        out_ = std::make_shared<http_stream_queue>(limits_.stream_buffer_bytes, [weak, executor] {
            loop_wakeups::run_soon(executor, [weak] {
                if (auto self = weak.lock()) {
                    self->pump();
                }
            });
        });
        out_->send(std::move(header));
        keep_alive_text_ = std::move(answer.stream->keep_alive_text);
        keep_alive_every_ = answer.stream->keep_alive;
        keep_alive_.emplace(executor);
        tick();
        watch_for_close();
        answer.stream->opened(out_);
    }

    void pump() {
        if (writing_ || !out_) {
            return;
        }
        http_stream_queue::state now = out_->take(sending_);
        if (now == http_stream_queue::state::dropped || now == http_stream_queue::state::closed) {
            end_stream();
            return;
        }
        if (sending_.empty()) {
            if (now == http_stream_queue::state::finishing) {
                end_stream();
            }
            return;
        }
        writing_ = true;
        net::async_write(stream_, net::buffer(sending_),
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             self->writing_ = false;
                             if (ec) {
                                 self->end_stream();
                                 return;
                             }
                             self->pump();
                         });
    }

    void tick() {
        keep_alive_->expires_after(keep_alive_every_);
        keep_alive_->async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (!ec && self->out_ && self->out_->send(self->keep_alive_text_)) {
                self->tick();
            }
        });
    }

    // A stream's client sends nothing more; a read that ends tells that it has gone.
    void watch_for_close() {
        stream_.async_read_some(net::buffer(ignored_),
                                [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                                    if (ec) {
                                        self->end_stream();
                                    } else {
                                        self->watch_for_close();
                                    }
                                });
    }

    void end_stream() {
        if (!out_) {
            return;
        }
        out_->close();
        out_.reset();
        keep_alive_->cancel();
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        lowest().socket().close(ignored);
    }

    void linger() {
        buffer_.clear();
        lowest().expires_after(linger_time);
        http_stream_ends<Stream>::end_sending(stream_, [self = this->shared_from_this()] { self->drain(); });
    }

    // The client's bytes from here on are read off the socket and thrown away, unread by TLS.
    void drain() {
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
        read_and_discard();
    }

    void read_and_discard() {
        lowest().async_read_some(buffer_.prepare(4096),
                                 [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                                     self->lingered_ += n;
                                     if (!ec && self->lingered_ < linger_bytes) {
                                         self->read_and_discard();
                                     }
                                 });
    }

    std::shared_ptr<const void> keep_;
    Stream stream_;
    const http_listener::settings& limits_;
    http_routes& routes_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::string_body>> response_;
    http_head head_;
    std::chrono::steady_clock::time_point deadline_{};
    std::optional<std::chrono::steady_clock::time_point> started_;
    std::size_t lingered_ = 0;
    // An open stream: its queue, the text being sent, its keep-alive.
    std::shared_ptr<http_stream_queue> out_;
    std::string sending_;
    bool writing_ = false;
    std::string keep_alive_text_;
    std::chrono::milliseconds keep_alive_every_{};
    std::optional<net::steady_timer> keep_alive_;
    std::array<char, 256> ignored_{};
};

} // namespace kr::http_session_parts
