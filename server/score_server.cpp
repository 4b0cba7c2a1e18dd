#include "server/score_server.h"

#include "platform/device/log.h"
#include "platform/json/json_writer.h"
#include "server/access_rules.h"
#include "server/answer_json.h"
#include "server/games_today.h"
#include "server/http_connection.h"
#include "server/http_listener.h"
#include "server/http_routes.h"
#include "server/index_rules.h"
#include "server/papan_page.h"
#include "server/push_id.h"
#include "server/qr_svg.h"
#include "server/rest_path.h"
#include "server/security_rules.h"
#include "server/stream_events.h"
#include "server/stream_hub.h"
#include "server/tree_json.h"
#include "server/tree_store.h"
#include "server/web_files.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <ctime>
#include <filesystem>

namespace kr {

namespace {

constexpr const char* json_type = "application/json; charset=utf-8";
constexpr const char* methods_served = "GET, HEAD, PUT, POST, PATCH, DELETE, OPTIONS";
constexpr const char* headers_taken =
    "Content-Type, Authorization, If-Match, X-Firebase-ETag, X-HTTP-Method-Override";

// Every answer, refusals included, as Firebase's: JSON, never cached, readable by a page of any origin.
http_answer answer(int status, std::string body) {
    return {
        status,
        std::move(body),
        {{"Content-Type", json_type}, {"Cache-Control", "no-cache"}, {"Access-Control-Allow-Origin", "*"}},
        nullptr};
}

http_answer answer_error(int status, std::string_view message) {
    return answer(status, json_writer().begin_object().key("error").string(message).end_object().take());
}

http_answer answer_store(store_answer result) {
    switch (result.result) {
    case store_answer::outcome::ok:
        return answer(200, std::move(result.body));
    case store_answer::outcome::refused:
        return answer_error(400, result.body);
    case store_answer::outcome::stale: {
        http_answer a = answer(412, std::move(result.body));
        a.fields.emplace_back("ETag", std::move(result.etag));
        return a;
    }
    case store_answer::outcome::busy:
        log_line("server", "database busy: " + result.body);
        return answer_error(503, "The database is locked by another program; nothing was changed.");
    case store_answer::outcome::failed:
        break;
    }
    // What went wrong inside stays in the log; the client learns only that it did.
    log_line("server", "internal error: " + result.body);
    return answer_error(500, "Internal server error.");
}

// Firebase's answer to a request its security rules refuse.
http_answer answer_denied() {
    return answer_error(401, "Permission denied");
}

http_answer with_allow(http_answer a) {
    a.fields.emplace_back("Allow", methods_served);
    return a;
}

http_answer answer_method_not_allowed() {
    return with_allow(answer_error(
        405,
        "Method not allowed: the score server answers GET, HEAD, PUT, POST, PATCH, DELETE and OPTIONS."));
}

// The CORS preflight: any origin may send the methods and headers the server knows.
http_answer answer_preflight() {
    http_answer a = answer(200, "");
    a.fields.emplace_back("Access-Control-Allow-Methods", methods_served);
    a.fields.emplace_back("Access-Control-Allow-Headers", headers_taken);
    a.fields.emplace_back("Access-Control-Max-Age", "3600");
    return with_allow(std::move(a));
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

// The target with the values of auth and access_token left out, so that no secret reaches the log.
std::string without_secrets(std::string_view target) {
    std::size_t question = target.find('?');
    if (question == std::string_view::npos) {
        return std::string(target);
    }
    std::string out(target.substr(0, question + 1));
    std::string_view rest = target.substr(question + 1);
    std::string name;
    for (bool first = true; !rest.empty() || first; first = false) {
        std::size_t amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        std::size_t eq = pair.find('=');
        bool secret = !percent_decode(pair.substr(0, eq), name) || name == "auth" || name == "access_token";
        out += first ? "" : "&";
        out += secret && eq != std::string_view::npos ? std::string(pair.substr(0, eq)) + "=[hidden]"
                                                      : std::string(pair);
        if (amp == std::string_view::npos) {
            break;
        }
    }
    return out;
}

void log_request(const http_head* head, int status, std::optional<std::chrono::nanoseconds> took) {
    std::string line = utc_now() + " " + printable(head ? head->method : "") + " " +
                       printable(head ? without_secrets(head->target) : "") + " " + std::to_string(status);
    if (took) {
        char text[32];
        std::snprintf(text, sizeof text, " %.2f ms",
                      std::chrono::duration<double, std::milli>(*took).count());
        line += text;
    }
    log_line("server", line);
}

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The method a request stands for: POST may carry another in X-HTTP-Method-Override or in the
// x-http-method-override parameter, for clients that can send only GET and POST.
std::string effective_method(const http_head& head, const rest_query& query) {
    std::string method(head.method);
    std::string_view over = !head.method_override.empty() ? head.method_override : query.method_override;
    if (method == "POST" && !over.empty()) {
        method.assign(over);
        for (char& c : method) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return method;
}

bool wants_etag(const http_head& head) {
    return head.firebase_etag == "true";
}

// The answer to a successful request as the query asks for it: arrays, pretty, JSONP, a download,
// silence.
http_answer shaped(store_answer result, const rest_query& query) {
    if (result.result != store_answer::outcome::ok) {
        return answer_store(std::move(result));
    }
    std::string etag = std::move(result.etag);
    if (query.print == rest_query::print_mode::silent) {
        http_answer a = answer(204, "");
        if (!etag.empty()) {
            a.fields.emplace_back("ETag", etag);
        }
        return a;
    }
    bool pretty = query.print == rest_query::print_mode::pretty;
    if ((result.integer_keys && !query.shallow) || pretty) {
        json_read_result read = read_json(std::move(result.body));
        result.body = firebase_json(read.document().root(), pretty);
    }
    http_answer a = answer(200, std::move(result.body));
    if (!etag.empty()) {
        a.fields.emplace_back("ETag", etag);
    }
    if (!query.callback.empty()) {
        a.body = query.callback + "(" + a.body + ");";
        a.fields[0].second = "application/javascript; charset=utf-8";
    }
    if (!query.download.empty()) {
        a.fields.emplace_back("Content-Disposition", "attachment; filename=\"" + query.download + "\"");
    }
    return a;
}

// A body read for a write, with its server values resolved, or the error to answer.
struct prepared_body {
    json_read_result read{json_document(), ""};
    std::string error;
};

// A value with every {".sv": "timestamp"} replaced by the time; "" in error when it holds an unknown
// server value or a priority.
class server_values {
  public:
    explicit server_values(std::int64_t now) : now_(now) {}

    bool write(json_view value) {
        if (value.is_object()) {
            if (value.size() == 1 && value.member(0).key == ".sv") {
                json_view what = value.member(0).value;
                if (!what.is_string() || what.as_string() != "timestamp") {
                    error = "Invalid data; the server value " + to_json(what) + " is not supported.";
                    return false;
                }
                out.number(now_);
                return true;
            }
            out.begin_object();
            for (json_member m : value.members()) {
                if (m.key == ".priority" || m.key == ".value") {
                    error = "Invalid data; priorities (.priority, .value) are not supported by this server.";
                    return false;
                }
                out.key(m.key);
                if (!write(m.value)) {
                    return false;
                }
            }
            out.end_object();
        } else if (value.is_array()) {
            out.begin_array();
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (!write(value.at(i))) {
                    return false;
                }
            }
            out.end_array();
        } else {
            out.value(value);
        }
        return true;
    }

    json_writer out;
    std::string error;

  private:
    std::int64_t now_;
};

constexpr const char* unparsable = "Invalid data; couldn't parse JSON object, array, or value.";

prepared_body prepare_body(std::string text) {
    prepared_body body;
    // A key starting with "." is the only way a server value or a priority can stand in the text.
    bool special = text.find("\".") != std::string::npos;
    body.read = read_json(std::move(text));
    if (!body.read.ok()) {
        body.error = unparsable;
        return body;
    }
    if (special) {
        server_values values(now_ms());
        if (!values.write(body.read.document().root())) {
            body.error = values.error;
            return body;
        }
        body.read = read_json(values.out.take());
    }
    return body;
}

// The Host a request names, when it is a plain host name or address with an optional port.
bool plain_host(std::string_view host) {
    return !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' || c == '[' ||
               c == ']';
    });
}

// The path of a target, without its query.
std::string_view target_path(std::string_view target) {
    return target.substr(0, target.find('?'));
}

bool wants_stream(const http_head& head) {
    return head.method == "GET" && head.accept.find("text/event-stream") != std::string_view::npos;
}

// The REST interface over the tree store.
class score_routes : public http_routes {
  public:
    score_routes(tree_store& store, access_rules& access, const score_server::settings& config)
        : store_(store), access_(access), log_(config.log), web_dir_(config.web_dir),
          scheme_(config.connections ? config.connections->scheme() : "http://"),
          keep_alive_(config.stream_keep_alive),
          streams_(
              store,
              [&access](const tree_path& path, std::string_view auth) { return access.can_read(path, auth); },
              [&access](std::string_view auth) { return access.bypasses(auth); }) {
        store_.observe_commits([this](const std::vector<committed_write>& writes) {
            streams_.committed(writes);
            today_.count(writes);
        });
    }

    ~score_routes() override {
        store_.observe_commits(nullptr);
        streams_.close_all();
    }

    std::optional<http_answer> answer_head(const http_head& head) override {
        if (head.method == "OPTIONS") {
            return answer_preflight();
        }
        if (std::optional<http_answer> page = scoreboard(head)) {
            return page;
        }
        // The web game's files sit beside the scoreboard; what ends in .json is the API's.
        if (!web_dir_.empty()) {
            if (std::optional<http_answer> file = answer_web_file(web_dir_, head)) {
                return file;
            }
        }
        if (head.method != "GET" && head.method != "HEAD" && head.method != "PUT" && head.method != "POST" &&
            head.method != "PATCH" && head.method != "DELETE") {
            return answer_method_not_allowed();
        }
        rest_target target = parse_rest_target(head.target);
        if (!target.ok()) {
            http_answer refused = answer_error(target.status, target.error);
            return target.status == 405 ? with_allow(std::move(refused)) : refused;
        }
        std::string method = effective_method(head, target.query);
        bool reads = method == "GET" || method == "HEAD";
        if (!reads && method != "PUT" && method != "POST" && method != "PATCH" && method != "DELETE") {
            return answer_method_not_allowed();
        }
        if (!reads && (target.query.filtered() || target.query.shallow)) {
            return answer_error(400, "Query parameters orderBy, startAt, endAt, equalTo, limitToFirst, "
                                     "limitToLast and shallow apply to reads only.");
        }
        if (wants_stream(head)) {
            return stream(target);
        }
        if (reads) {
            if (wants_etag(head) && (target.query.filtered() || target.query.shallow)) {
                return answer_error(400, "X-Firebase-ETag is not supported with queries.");
            }
            if (!access_.can_read(target.path, target.query.auth)) {
                return answer_denied();
            }
            return shaped(store_.read(target.path, target.query, wants_etag(head)), target.query);
        }
        if (method == "DELETE") {
            return write(head, target, {write_part{target.path, json_view()}});
        }
        return std::nullopt;
    }

    http_answer answer_body(const http_head& head, std::string text) override {
        rest_target target = parse_rest_target(head.target);
        std::string method = effective_method(head, target.query);
        prepared_body body = prepare_body(std::move(text));
        if (!body.error.empty()) {
            return answer_error(400, body.error);
        }
        json_view value = body.read.document().root();
        if (method == "POST") {
            std::string name = push_ids_.next(now_ms());
            tree_path path = target.path;
            path.push_back(name);
            if (std::string refused = check_data(value, path); !refused.empty()) {
                return answer_error(400, refused);
            }
            http_answer a = write(head, target, {write_part{path, value}}, false);
            if (a.status == 200 && target.query.print != rest_query::print_mode::silent) {
                a.body = json_writer().begin_object().key("name").string(name).end_object().take();
            }
            return a;
        }
        if (method == "PATCH") {
            return patch(head, target, value);
        }
        if (std::string refused = check_data(value, target.path); !refused.empty()) {
            return answer_error(400, refused);
        }
        return write(head, target, {write_part{target.path, value}});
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

    void close_streams() { streams_.close_all(); }

    std::size_t change_secret(std::string secret) {
        return streams_.change_secret([&] { access_.change_secret(std::move(secret)); });
    }

  private:
    // The scoreboard page at /papan, the QR code of the address it was reached at, the count of today's
    // games (games_today.h), and the teacher's view at /guru.
    std::optional<http_answer> scoreboard(const http_head& head) {
        std::string_view path = target_path(head.target);
        bool page = path == "/papan" || path == "/papan/";
        bool guru = path == "/guru" || path == "/guru/";
        if (!page && !guru && path != "/papan/qr.svg" && path != "/papan/hari_ini.json") {
            return std::nullopt;
        }
        if (head.method != "GET" && head.method != "HEAD") {
            http_answer refused = answer_error(405, "Method not allowed: the scoreboard is only read.");
            refused.fields.emplace_back("Allow", "GET, HEAD");
            return refused;
        }
        if (path == "/papan/hari_ini.json") {
            return answer(200, today_.answer());
        }
        if (!page && !plain_host(head.host)) {
            return answer_error(400, "Bad request: the QR code shows the Host the page was reached at.");
        }
        if (guru) {
            http_answer a = answer(200, guru_page());
            a.fields[0].second = "text/html; charset=utf-8";
            // The page is the teacher's: it may not be framed by another, and its secret goes only here.
            a.fields.emplace_back(
                "Content-Security-Policy",
                "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                "connect-src 'self'; frame-ancestors 'none'; form-action 'none'");
            a.fields.emplace_back("Referrer-Policy", "no-referrer");
            return a;
        }
        http_answer a = answer(200, page ? papan_page() : qr_svg(scheme_ + std::string(head.host) + "/"));
        a.fields[0].second = page ? "text/html; charset=utf-8" : "image/svg+xml";
        return a;
    }

    // A REST stream of the value at the target, or of its query's answer.
    http_answer stream(const rest_target& target) {
        // Asked before the read is judged: a secret that changes in between revokes the stream.
        const bool with_secret = access_.bypasses(target.query.auth);
        if (!access_.can_read(target.path, target.query.auth)) {
            return answer_denied();
        }
        if (target.query.filtered()) {
            // A query the store cannot answer (no index, say) is refused as a read would be.
            store_answer probe = store_.read(target.path, target.query);
            if (probe.result != store_answer::outcome::ok) {
                return answer_store(std::move(probe));
            }
        }
        http_answer a = answer(200, "");
        a.fields[0].second = "text/event-stream; charset=utf-8";
        a.stream = std::make_shared<http_stream_answer>();
        a.stream->keep_alive_text = std::string(keep_alive_event);
        a.stream->keep_alive = keep_alive_;
        a.stream->opened = [this, target, with_secret](std::shared_ptr<http_stream> out) {
            streams_.listen(std::move(out), target.path, target.query, target.query.auth, with_secret);
        };
        return a;
    }

    http_answer write(const http_head& head, const rest_target& target, std::vector<write_part> parts,
                      bool render = true, bool merge = false) {
        if (!access_.can_write(parts, target.query.auth)) {
            return answer_denied();
        }
        std::string if_match(head.if_match);
        write_options options;
        options.if_match = head.if_match.empty() ? nullptr : &if_match;
        options.want_etag = wants_etag(head);
        options.render = render && target.query.print != rest_query::print_mode::silent;
        options.merge = merge;
        return shaped(store_.write(target.path, std::move(parts), options), target.query);
    }

    // A multi-location update: each member's key is a path below the target, written as one.
    http_answer patch(const http_head& head, const rest_target& target, json_view value) {
        if (!value.is_object()) {
            return answer_error(400, "Invalid data; couldn't parse JSON object.");
        }
        std::vector<write_part> parts;
        std::vector<std::string> shown;
        for (json_member m : value.members()) {
            tree_path path = target.path;
            if (!append_key_path(m.key, path) || path.size() == target.path.size()) {
                return answer_error(400, "Invalid data; the update key \"" + std::string(m.key) +
                                             "\" is not a valid path.");
            }
            if (std::string refused = check_data(m.value, path); !refused.empty()) {
                return answer_error(400, refused);
            }
            parts.push_back(write_part{std::move(path), m.value});
            shown.emplace_back(m.key);
        }
        std::vector<const tree_path*> paths;
        paths.reserve(parts.size());
        for (const write_part& part : parts) {
            paths.push_back(&part.path);
        }
        if (const auto pair = overlapping_paths(paths)) {
            return answer_error(400, "Invalid data; the update path \"" + shown[pair->first] + "\" and \"" +
                                         shown[pair->second] + "\" overlap.");
        }
        http_answer a = write(head, target, std::move(parts), false, true);
        if (a.status == 200 && target.query.print != rest_query::print_mode::silent) {
            a.body = to_json(value);
        }
        return a;
    }

    tree_store& store_;
    access_rules& access_;
    score_server::access_log log_;
    std::filesystem::path web_dir_;
    std::string scheme_;
    std::chrono::milliseconds keep_alive_;
    push_id_source push_ids_;
    games_today today_;
    stream_hub streams_;
};

} // namespace

score_server::score_server(settings config) : config_(std::move(config)) {}

score_server::~score_server() {
    stop();
}

std::string score_server::base_address() const {
    bool v6 = config_.address.find(':') != std::string::npos;
    return std::string(config_.connections ? config_.connections->scheme() : "http://") +
           (v6 ? "[" + config_.address + "]" : config_.address) + ":" + std::to_string(port_) + "/";
}

bool score_server::start() {
    if (http_) {
        return true;
    }
    error_.clear();
    tree_store::settings store_config;
    store_config.path = config_.db_path;
    store_config.busy_timeout_ms = config_.busy_timeout_ms;
    store_config.when_broken =
        config_.move_broken_db_aside ? tree_store::broken_file::move_aside : tree_store::broken_file::refuse;
    const std::string rules_text = config_.rules.empty() ? packaged_rules() : config_.rules;
    std::string rules_error;
    std::unique_ptr<security_rules> rules = security_rules::read(rules_text, rules_error);
    if (rules) {
        rules_error = read_index_rules(rules_text, store_config.indexes);
    }
    if (!rules || !rules_error.empty()) {
        error_ = "cannot use the rules: " + rules_error;
        return false;
    }
    store_ = tree_store::open(store_config, error_);
    if (!store_) {
        return false;
    }
    access_ = std::make_unique<access_rules>(std::move(rules), config_.database_secret, *store_);
    // A client that goes away in the middle of an answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);

    routes_ = std::make_unique<score_routes>(*store_, *access_, config_);
    http_listener::settings listen;
    listen.address = config_.address;
    listen.port = config_.port;
    listen.threads = config_.threads;
    listen.max_body_bytes = config_.max_body_bytes;
    listen.request_timeout = config_.read_timeout;
    listen.keep_alive = config_.keep_alive;
    listen.stream_buffer_bytes = config_.stream_buffer_bytes;
    listen.opener = config_.connections;
    http_ = http_listener::start(listen, *routes_, error_);
    if (!http_) {
        routes_.reset();
        access_.reset();
        store_.reset();
        return false;
    }
    port_ = http_->port();
    return true;
}

std::size_t score_server::change_database_secret(std::string secret) {
    if (!routes_) {
        config_.database_secret = std::move(secret);
        return 0;
    }
    return static_cast<score_routes&>(*routes_).change_secret(std::move(secret));
}

void score_server::stop() {
    // The streams first: nothing is sent to a connection once the listener has dropped it.
    if (routes_) {
        static_cast<score_routes&>(*routes_).close_streams();
    }
    http_.reset();
    routes_.reset();
    access_.reset();
    store_.reset();
}

} // namespace kr
