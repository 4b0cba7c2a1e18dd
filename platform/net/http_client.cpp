#include "platform/net/http_client.h"

#include "platform/json/json_value.h"
#include "platform/net/http_transport.h"

#include <utility>

namespace kr {

namespace {

// The message of a {"error":"..."} body, or the start of any other body.
std::string error_detail(const std::string& body) {
    json_read_result read = read_json(body);
    if (read.ok()) {
        std::optional<json_view> error = read.document().root().find("error");
        if (error && error->is_string()) {
            return std::string(error->as_string());
        }
    }
    constexpr std::size_t shown = 200;
    std::string detail = body.substr(0, shown);
    for (char& c : detail) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    return detail;
}

} // namespace

http_client::http_client() : http_client(options{}) {}

http_client::http_client(options opts) : max_response_bytes_(opts.max_response_bytes) {}

http_client::~http_client() = default;

namespace {

// The answer handler of get() and put(): 2xx to on_done, any other status to on_fail.
http_client::answer_handler only_success(http_client::done_handler on_done,
                                         http_client::fail_handler on_fail) {
    return [on_done = std::move(on_done), on_fail = std::move(on_fail)](http_client::response a) {
        if (a.status < 200 || a.status > 299) {
            on_fail("HTTP " + std::to_string(a.status) + ": " + error_detail(a.body));
        } else {
            on_done(a.status, std::move(a.body));
        }
    };
}

} // namespace

void http_client::get(std::string url, done_handler on_done, fail_handler on_fail) {
    send("GET", std::move(url), {}, {}, only_success(std::move(on_done), on_fail), on_fail);
}

void http_client::put(std::string url, std::string json_body, done_handler on_done, fail_handler on_fail) {
    send("PUT", std::move(url), std::move(json_body), {}, only_success(std::move(on_done), on_fail), on_fail);
}

void http_client::send(std::string method, std::string url, std::string body,
                       std::vector<std::string> header_lines, answer_handler on_answer,
                       fail_handler on_fail) {
    start(std::move(method), std::move(url), std::move(body), std::move(header_lines), std::move(on_answer),
          std::move(on_fail));
}

answer<http_result> http_client::get(std::string url) {
    return send("GET", std::move(url), {}, {});
}

answer<http_result> http_client::put(std::string url, std::string json_body) {
    return send("PUT", std::move(url), std::move(json_body), {});
}

answer<http_result> http_client::send(std::string method, std::string url, std::string body,
                                      std::vector<std::string> header_lines) {
    const std::uint64_t id = next_id_;
    auto [result, source_of_result] = answer<http_result>::pending([this, id] { abandon(id); });
    const answer_source<http_result> source = source_of_result;
    start(
        std::move(method), std::move(url), std::move(body), std::move(header_lines),
        [source](response a) {
            http_result r;
            r.ok = a.status >= 200 && a.status <= 299;
            r.status = a.status;
            if (!r.ok) {
                r.error = "HTTP " + std::to_string(a.status) + ": " + error_detail(a.body);
            }
            r.body = std::move(a.body);
            r.etag = std::move(a.etag);
            source.deliver(std::move(r));
        },
        [source](std::string error) {
            http_result r;
            r.error = std::move(error);
            source.deliver(std::move(r));
        });
    return std::move(result);
}

void http_client::abandon(std::uint64_t id) {
    if (handlers_.erase(id) > 0) {
        running().drop(id);
    }
}

std::uint64_t http_client::start(std::string method, std::string url, std::string body,
                                 std::vector<std::string> header_lines, answer_handler on_answer,
                                 fail_handler on_fail) {
    const std::uint64_t id = next_id_++;
    handlers_.emplace(id, handlers{std::move(on_answer), std::move(on_fail)});
    running().submit(
        http_request{id, std::move(method), std::move(url), std::move(body), std::move(header_lines)});
    return id;
}

http_client::worker& http_client::running() {
    if (!worker_) {
        worker_ = make_http_worker(max_response_bytes_);
    }
    return *worker_;
}

bool http_client::wait_for_answer(std::chrono::milliseconds limit) {
    return worker_ && worker_->wait_finished(limit);
}

std::unique_ptr<http_stream_reader> http_client::stream(std::string url,
                                                        std::vector<std::string> header_lines) {
    const std::uint64_t id = next_id_++;
    streams_.emplace(id, stream_state{});
    ++streams_not_begun_;
    running().submit(http_request{id, "GET", std::move(url), {}, std::move(header_lines), true});
    return std::unique_ptr<http_stream_reader>(new http_stream_reader(*this, id));
}

void http_client::give_piece(stream_state& s) {
    if (!s.waiting || (s.data.empty() && !s.ended)) {
        return;
    }
    answer_source<http_piece> waiting = std::move(*s.waiting);
    s.waiting.reset();
    waiting.deliver(http_piece{s.ended && s.data.empty(), std::exchange(s.data, {}), s.error});
}

void http_client::end_stream(std::uint64_t id) {
    auto it = streams_.find(id);
    if (it == streams_.end()) {
        return;
    }
    if (!it->second.begun) {
        --streams_not_begun_;
    }
    streams_.erase(it);
    running().drop(id);
}

http_stream_reader::~http_stream_reader() {
    client_.end_stream(id_);
}

answer<http_piece> http_stream_reader::next() {
    auto it = client_.streams_.find(id_);
    auto [result, source] = answer<http_piece>::pending([client = &client_, id = id_] {
        auto at = client->streams_.find(id);
        if (at != client->streams_.end()) {
            at->second.waiting.reset();
        }
    });
    if (it == client_.streams_.end()) {
        source.deliver(http_piece{true, {}, "the stream was abandoned"});
        return std::move(result);
    }
    it->second.waiting = source;
    client_.give_piece(it->second);
    return std::move(result);
}

void http_client::poll() {
    if (!worker_) {
        return;
    }
    for (http_stream_bytes& piece : worker_->take_pieces()) {
        auto it = streams_.find(piece.id);
        if (it == streams_.end()) {
            continue;
        }
        if (!it->second.begun) {
            it->second.begun = true;
            --streams_not_begun_;
        }
        it->second.data += piece.data;
        give_piece(it->second);
    }
    for (http_outcome& o : worker_->take_finished()) {
        if (auto s = streams_.find(o.id); s != streams_.end()) {
            stream_state& state = s->second;
            if (!state.begun) {
                state.begun = true;
                --streams_not_begun_;
            }
            state.ended = true;
            state.error = o.error.empty() ? "the server closed the stream" : std::move(o.error);
            give_piece(state);
            continue;
        }
        auto it = handlers_.find(o.id);
        if (it == handlers_.end()) {
            continue;
        }
        handlers h = std::move(it->second);
        handlers_.erase(it);
        if (!o.error.empty()) {
            h.on_fail(std::move(o.error));
        } else {
            h.on_answer(response{o.status, std::move(o.body), std::move(o.etag)});
        }
    }
}

} // namespace kr
