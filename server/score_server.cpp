#include "server/score_server.h"

#include "platform/device/log.h"
#include "platform/json/json_writer.h"
#include "server/http_listener.h"
#include "server/http_routes.h"
#include "server/rest_path.h"
#include "server/tree_json.h"
#include "server/tree_store.h"

#include <csignal>
#include <ctime>

namespace kr {

namespace {

constexpr const char* json_type = "application/json; charset=utf-8";

http_answer answer(int status, std::string body) {
    return {status, std::move(body), {{"Content-Type", json_type}}};
}

http_answer answer_error(int status, std::string_view message) {
    return answer(status, json_writer().begin_object().key("error").string(message).end_object().take());
}

http_answer answer_store(store_answer result) {
    switch (result.result) {
    case store_answer::outcome::ok:
        return answer(200, std::move(result.body));
    case store_answer::outcome::busy:
        return answer_error(503,
                            "The database is locked by another program; nothing was changed. " + result.body);
    case store_answer::outcome::failed:
        break;
    }
    return answer_error(500, "Internal error: " + result.body);
}

http_answer answer_method_not_allowed() {
    http_answer a = answer_error(405, "Method not allowed: the score server answers GET, PUT and DELETE.");
    a.fields.emplace_back("Allow", "GET, PUT, DELETE");
    return a;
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

void log_request(const http_head* head, int status, std::optional<std::chrono::nanoseconds> took) {
    std::string line = utc_now() + " " + printable(head ? head->method : "") + " " +
                       printable(head ? head->target : "") + " " + std::to_string(status);
    if (took) {
        char text[32];
        std::snprintf(text, sizeof text, " %.2f ms",
                      std::chrono::duration<double, std::milli>(*took).count());
        line += text;
    }
    log_line("server", line);
}

// The REST interface over the tree store.
class score_routes : public http_routes {
  public:
    score_routes(tree_store& store, score_server::access_log log) : store_(store), log_(log) {}

    std::optional<http_answer> answer_head(const http_head& head) override {
        if (head.method != "GET" && head.method != "PUT" && head.method != "DELETE") {
            return answer_method_not_allowed();
        }
        rest_target target = parse_rest_target(head.target);
        if (!target.ok()) {
            return answer_error(target.status, target.error);
        }
        if (head.method == "GET") {
            return answer_store(store_.read(target.path));
        }
        if (head.method == "DELETE") {
            return answer_store(store_.write(target.path, json_ref()));
        }
        return std::nullopt;
    }

    http_answer answer_body(const http_head& head, std::string text) override {
        rest_target target = parse_rest_target(head.target);
        json_read_result body = read_json(std::move(text));
        if (!body.ok()) {
            return answer_error(400, "Invalid data; couldn't parse JSON object, array, or value.");
        }
        json_ref value = body.document().root();
        std::string refused = check_data(value, target.path);
        if (!refused.empty()) {
            return answer_error(400, refused);
        }
        return answer_store(store_.write(target.path, value));
    }

    http_answer refusal(int status, std::string_view message) override {
        if (status == 414) {
            return answer_error(
                414,
                "Invalid path: Path specified exceeds the maximum length that can be written (768 bytes).");
        }
        return answer_error(status, message);
    }

    void answered(const http_head* head, int status, std::optional<std::chrono::nanoseconds> took) override {
        if (log_ == score_server::access_log::on) {
            log_request(head, status, took);
        }
    }

  private:
    tree_store& store_;
    score_server::access_log log_;
};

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

    routes_ = std::make_unique<score_routes>(*store_, config_.log);
    http_listener::settings listen;
    listen.address = config_.address;
    listen.port = config_.port;
    listen.threads = config_.threads;
    listen.max_body_bytes = config_.max_body_bytes;
    listen.request_timeout = config_.read_timeout;
    listen.keep_alive = config_.keep_alive;
    http_ = http_listener::start(listen, *routes_, error_);
    if (!http_) {
        routes_.reset();
        store_.reset();
        return false;
    }
    port_ = http_->port();
    return true;
}

void score_server::stop() {
    http_.reset();
    routes_.reset();
    store_.reset();
}

} // namespace kr
