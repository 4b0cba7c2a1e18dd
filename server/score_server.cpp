#include "server/score_server.h"

#include "platform/device/log.h"
#include "platform/json/json_writer.h"
#include "server/growing_thread_pool.h"
#include "server/rest_path.h"
#include "server/tree_json.h"
#include "server/tree_store.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <csignal>
#include <ctime>

namespace kr {

// cpp-httplib's server, with a listen queue long enough for a burst of connections (the library asks for
// only 5).
class http_listener : public httplib::Server {
  public:
    void widen_backlog() { ::listen(svr_sock_, SOMAXCONN); }
    std::atomic<bool> finished{false};
};

namespace {

constexpr const char* json_type = "application/json; charset=utf-8";

thread_local std::chrono::steady_clock::time_point request_started{};

void answer(httplib::Response& res, int status, std::string body) {
    res.status = status;
    res.body = std::move(body);
    res.set_header("Content-Type", json_type);
}

void answer_error(httplib::Response& res, int status, std::string_view message) {
    answer(res, status, json_writer().begin_object().key("error").string(message).end_object().take());
}

void answer_store(httplib::Response& res, store_answer result) {
    switch (result.result) {
    case store_answer::outcome::ok:
        answer(res, 200, std::move(result.body));
        return;
    case store_answer::outcome::busy:
        answer_error(res, 503,
                     "The database is locked by another program; nothing was changed. " + result.body);
        return;
    case store_answer::outcome::failed:
        answer_error(res, 500, "Internal error: " + result.body);
        return;
    }
}

// An answer given before the body was read leaves the body in the connection; ask the client to close it
// rather than let the server read the body as the next request.
void close_if_body_unread(const httplib::Request& req, httplib::Response& res) {
    std::string length = req.get_header_value("Content-Length");
    if ((!length.empty() && length != "0") || req.has_header("Transfer-Encoding")) {
        res.set_header("Connection", "close");
    }
}

bool served_method(const std::string& method) {
    return method == "GET" || method == "PUT" || method == "DELETE";
}

bool known_method(const std::string& method) {
    for (const char* m :
         {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH", "PRI"}) {
        if (method == m) {
            return true;
        }
    }
    return false;
}

void answer_method_not_allowed(httplib::Response& res) {
    res.set_header("Allow", "GET, PUT, DELETE");
    answer_error(res, 405, "Method not allowed: the score server answers GET, PUT and DELETE.");
}

// The request line as it can be shown in a log: bytes outside printable ASCII as \xNN.
std::string printable(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x21 || c > 0x7E || c == '\\') {
            out.append("\\x").push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    return out.empty() ? "-" : out;
}

std::string utc_now() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

void log_request(const httplib::Request& req, const httplib::Response& res) {
    std::string line = utc_now() + " " + printable(req.method) + " " + printable(req.target) + " " +
                       std::to_string(res.status);
    if (request_started != std::chrono::steady_clock::time_point{}) {
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - request_started)
                .count();
        char took[32];
        std::snprintf(took, sizeof took, " %.2f ms", ms);
        line += took;
        request_started = {};
    }
    log_line("server", line);
}

} // namespace

score_server::score_server(settings config) : config_(std::move(config)) {}

score_server::~score_server() {
    stop();
}

std::string score_server::base_address() const {
    bool v6 = config_.address.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + config_.address + "]" : config_.address) + ":" + std::to_string(port_) +
           "/";
}

bool score_server::start() {
    if (http_) {
        return true;
    }
    error_.clear();
    tree_store::settings store_config{.path = config_.db_path, .busy_timeout_ms = config_.busy_timeout_ms};
    store_config.when_broken =
        config_.move_broken_db_aside ? tree_store::broken_file::move_aside : tree_store::broken_file::refuse;
    store_ = tree_store::open(store_config, error_);
    if (!store_) {
        return false;
    }
    // A client that goes away in the middle of an answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    auto http = std::make_unique<http_listener>();
    int threads = config_.threads > 0 ? config_.threads : 1;
    http->new_task_queue = [threads] { return new growing_thread_pool(static_cast<std::size_t>(threads)); };
    auto read_timeout = config_.read_timeout.count();
    http->set_read_timeout(read_timeout / 1000, (read_timeout % 1000) * 1000);
    http->set_write_timeout(5, 0);
    http->set_keep_alive_timeout(config_.keep_alive.count());
    http->set_keep_alive_max_count(10000);
    http->set_payload_max_length(config_.max_body_bytes);
    http->set_tcp_nodelay(true);

    tree_store* store = store_.get();
    http->set_pre_routing_handler([store](const httplib::Request& req, httplib::Response& res) {
        request_started = std::chrono::steady_clock::now();
        if (!served_method(req.method)) {
            answer_method_not_allowed(res);
            close_if_body_unread(req, res);
            return httplib::Server::HandlerResponse::Handled;
        }
        rest_target target = parse_rest_target(req.target);
        if (!target.ok()) {
            answer_error(res, target.status, target.error);
            close_if_body_unread(req, res);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method == "GET") {
            answer_store(res, store->read(target.path));
            close_if_body_unread(req, res);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (req.method == "DELETE") {
            answer_store(res, store->write(target.path, json_ref()));
            close_if_body_unread(req, res);
            return httplib::Server::HandlerResponse::Handled;
        }
        // A PUT goes on to the handler below once its body has been read.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The body is taken through a content reader: the library's own reading would refuse bodies over
    // 8 KB sent as form data, which is what curl -d sends unless told otherwise.
    std::size_t max_body = config_.max_body_bytes;
    http->Put(".*", [store, max_body](const httplib::Request& req, httplib::Response& res,
                                      const httplib::ContentReader& content_reader) {
        rest_target target = parse_rest_target(req.target);
        std::string text;
        std::uint64_t announced = req.get_header_value<std::uint64_t>("Content-Length");
        if (announced <= max_body) {
            text.reserve(static_cast<std::size_t>(announced) + json_read_padding);
        }
        bool complete = content_reader([&text](const char* data, std::size_t length) {
            text.append(data, length);
            return true;
        });
        if (!complete) {
            // The library has set the status (413 for a body over the limit); the error handler words it.
            // What is left of the body must not be read as the next request.
            if (res.status < 400) {
                res.status = 400;
            }
            res.set_header("Connection", "close");
            return;
        }
        json_read_result body = read_json(std::move(text));
        if (!body.ok()) {
            answer_error(res, 400, "Invalid data; couldn't parse JSON object, array, or value.");
            return;
        }
        json_ref value = body.document().root();
        std::string refused = check_data(value, target.path);
        if (!refused.empty()) {
            answer_error(res, 400, refused);
            return;
        }
        answer_store(res, store->write(target.path, value));
    });
    http->set_error_handler(httplib::Server::HandlerWithResponse([max_body](const httplib::Request& req,
                                                                            httplib::Response& res) {
        if (!res.body.empty()) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        if (res.status == 400 && !req.method.empty() && !known_method(req.method)) {
            answer_method_not_allowed(res);
        } else if (res.status == 413) {
            answer_error(res, 413,
                         "Payload too large: the body may hold at most " + std::to_string(max_body) +
                             " bytes.");
        } else if (res.status == 414) {
            answer_error(
                res, 414,
                "Invalid path: Path specified exceeds the maximum length that can be written (768 bytes).");
        } else {
            answer_error(res, res.status, "Bad request.");
        }
        return httplib::Server::HandlerResponse::Handled;
    }));
    if (config_.log == access_log::on) {
        http->set_logger(log_request);
    }

    int port = config_.port;
    if (port == 0) {
        port = http->bind_to_any_port(config_.address);
    } else if (!http->bind_to_port(config_.address, port)) {
        port = -1;
    }
    if (port <= 0) {
        error_ = "cannot listen on " + config_.address + ":" + std::to_string(config_.port) +
                 " (the address is not this machine's, or the port is taken)";
        store_.reset();
        return false;
    }
    http->widen_backlog();
    port_ = port;
    http_ = std::move(http);
    http_listener* listener = http_.get();
    listener_ = std::thread([listener] {
        listener->listen_after_bind();
        listener->finished = true;
    });
    return true;
}

void score_server::stop() {
    if (!http_) {
        return;
    }
    // The library ignores stop() until its loop runs, so wait for that (or for the loop to have ended).
    while (!http_->is_running() && !http_->finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    http_->stop();
    listener_.join();
    http_.reset();
    store_.reset();
}

} // namespace kr
