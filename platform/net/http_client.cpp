#include "platform/net/http_client.h"

#include "platform/json/json_value.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace kr {

namespace {

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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

struct transfer {
    std::uint64_t id = 0;
    std::string method;
    std::string url;
    std::string request_body;
    std::vector<std::string> header_lines;
    std::string response_body;
    std::string etag;
    bool too_large = false;
    // A stream: its bytes go to the main thread as they come, and only an event stream's are taken.
    bool stream = false;
    bool not_event_stream = false;
    bool stream_checked = false;
    std::size_t max_response_bytes = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char error_buffer[CURL_ERROR_SIZE] = {};
    CURLcode code = CURLE_OK;
    long status = 0;
    http_client::worker* owner = nullptr;

    ~transfer() {
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }
};

} // namespace

// The worker thread owns the curl multi handle and every transfer until it has finished; the main thread
// only touches the two queues, under the mutex.
struct http_client::worker {
    explicit worker(std::size_t max_response) : max_response_bytes(max_response) {
        init_curl_once();
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }

    ~worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void submit(std::unique_ptr<transfer> t) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            incoming.push_back(std::move(t));
        }
        curl_multi_wakeup(multi);
    }

    bool wait_finished(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mutex);
        return finished_cv.wait_for(lock, limit, [this] { return !finished.empty() || !pieces.empty(); });
    }

    std::vector<std::pair<std::uint64_t, std::string>> take_pieces() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(pieces, {});
    }

    // Whether a stream's answer is an event stream (2xx, text/event-stream), asked at its first bytes.
    static bool event_stream(transfer& t) {
        long status = 0;
        const char* type = nullptr;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type);
        return status >= 200 && status <= 299 && type != nullptr &&
               std::string_view(type).starts_with("text/event-stream");
    }

    static std::size_t on_stream_data(transfer& t, char* data, std::size_t bytes) {
        if (!t.stream_checked) {
            t.stream_checked = true;
            t.not_event_stream = !event_stream(t);
        }
        if (t.not_event_stream) {
            return 0;
        }
        worker& w = *t.owner;
        {
            std::lock_guard<std::mutex> lock(w.mutex);
            w.pieces.emplace_back(t.id, std::string(data, bytes));
        }
        w.finished_cv.notify_all();
        return bytes;
    }

    // The transfer goes before it starts, or is taken off the connection in the worker's next round.
    void drop(std::uint64_t id) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (auto it = incoming.begin(); it != incoming.end(); ++it) {
                if ((*it)->id == id) {
                    incoming.erase(it);
                    return;
                }
            }
            dropped.push_back(id);
        }
        curl_multi_wakeup(multi);
    }

    void remove_dropped(const std::vector<std::uint64_t>& ids) {
        for (std::uint64_t id : ids) {
            auto it = std::find_if(active.begin(), active.end(), [id](const auto& t) { return t->id == id; });
            if (it != active.end()) {
                curl_multi_remove_handle(multi, (*it)->easy);
                active.erase(it);
            }
        }
    }

    std::vector<std::unique_ptr<transfer>> take_finished() {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(finished, {});
    }

    static std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
        transfer& t = *static_cast<transfer*>(user);
        std::size_t bytes = size * count;
        if (t.stream) {
            return on_stream_data(t, data, bytes);
        }
        if (t.response_body.size() + bytes > t.max_response_bytes) {
            t.too_large = true;
            return 0;
        }
        if (t.response_body.empty()) {
            curl_off_t length = -1;
            if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
                length > 0 && static_cast<std::size_t>(length) <= t.max_response_bytes) {
                t.response_body.reserve(static_cast<std::size_t>(length) + json_read_padding);
            }
        }
        t.response_body.append(data, bytes);
        return bytes;
    }

    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
        transfer& t = *static_cast<transfer*>(user);
        const std::size_t bytes = size * count;
        std::string_view line(data, bytes);
        constexpr std::string_view name = "etag:";
        if (line.size() > name.size() &&
            std::equal(name.begin(), name.end(), line.begin(),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
            line.remove_prefix(name.size());
            const std::size_t first = line.find_first_not_of(" \t");
            const std::size_t last = line.find_last_not_of(" \t\r\n");
            t.etag = first == std::string_view::npos ? std::string()
                                                     : std::string(line.substr(first, last - first + 1));
        }
        return bytes;
    }

    void begin(std::unique_ptr<transfer> t) {
        t->max_response_bytes = max_response_bytes;
        t->owner = this;
        t->easy = curl_easy_init();
        CURL* e = t->easy;
        if (e == nullptr) {
            t->code = CURLE_FAILED_INIT;
            done.push_back(std::move(t));
            return;
        }
        curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error_buffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &worker::on_data);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &worker::on_header);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        for (const std::string& line : t->header_lines) {
            t->headers = curl_slist_append(t->headers, line.c_str());
        }
        if (t->method == "PUT") {
            t->headers = curl_slist_append(t->headers, "Content-Type: application/json");
            // No "Expect: 100-continue" round trip before large bodies.
            t->headers = curl_slist_append(t->headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, "PUT");
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request_body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request_body.data());
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            t->code = CURLE_FAILED_INIT;
            done.push_back(std::move(t));
            return;
        }
        active.push_back(std::move(t));
    }

    void collect() {
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            CURL* e = message->easy_handle;
            CURLcode code = message->data.result;
            curl_multi_remove_handle(multi, e);
            for (auto it = active.begin(); it != active.end(); ++it) {
                if ((*it)->easy == e) {
                    std::unique_ptr<transfer> t = std::move(*it);
                    active.erase(it);
                    t->code = code;
                    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &t->status);
                    t->request_body = std::string();
                    if (t->response_body.capacity() < t->response_body.size() + json_read_padding) {
                        t->response_body.reserve(t->response_body.size() + json_read_padding);
                    }
                    done.push_back(std::move(t));
                    break;
                }
            }
        }
    }

    void run() {
        for (;;) {
            std::vector<std::unique_ptr<transfer>> fresh;
            std::vector<std::uint64_t> gone;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping) {
                    break;
                }
                fresh = std::exchange(incoming, {});
                gone = std::exchange(dropped, {});
            }
            remove_dropped(gone);
            for (std::unique_ptr<transfer>& t : fresh) {
                begin(std::move(t));
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            collect();
            if (!done.empty()) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    for (std::unique_ptr<transfer>& t : done) {
                        finished.push_back(std::move(t));
                    }
                }
                done.clear();
                finished_cv.notify_all();
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (std::unique_ptr<transfer>& t : active) {
            curl_multi_remove_handle(multi, t->easy);
        }
        active.clear();
    }

    std::size_t max_response_bytes = 0;
    CURLM* multi = nullptr;
    std::thread thread;
    // Worker thread only.
    std::vector<std::unique_ptr<transfer>> active;
    std::vector<std::unique_ptr<transfer>> done;
    // Shared, under the mutex.
    std::mutex mutex;
    bool stopping = false;
    std::vector<std::unique_ptr<transfer>> incoming;
    std::vector<std::uint64_t> dropped;
    std::vector<std::unique_ptr<transfer>> finished;
    std::vector<std::pair<std::uint64_t, std::string>> pieces;
    std::condition_variable finished_cv;
};

http_client::http_client() : http_client(options{}) {}

http_client::http_client(options opts) : worker_(std::make_unique<worker>(opts.max_response_bytes)) {}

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
        worker_->drop(id);
    }
}

std::uint64_t http_client::start(std::string method, std::string url, std::string body,
                                 std::vector<std::string> header_lines, answer_handler on_answer,
                                 fail_handler on_fail) {
    auto t = std::make_unique<transfer>();
    const std::uint64_t id = next_id_++;
    t->id = id;
    t->method = std::move(method);
    t->url = std::move(url);
    t->request_body = std::move(body);
    t->header_lines = std::move(header_lines);
    handlers_.emplace(id, handlers{std::move(on_answer), std::move(on_fail)});
    worker_->submit(std::move(t));
    return id;
}

bool http_client::wait_for_answer(std::chrono::milliseconds limit) {
    return worker_->wait_finished(limit);
}

std::unique_ptr<http_stream_reader> http_client::stream(std::string url,
                                                        std::vector<std::string> header_lines) {
    auto t = std::make_unique<transfer>();
    const std::uint64_t id = next_id_++;
    t->id = id;
    t->method = "GET";
    t->url = std::move(url);
    t->header_lines = std::move(header_lines);
    t->stream = true;
    streams_.emplace(id, stream_state{});
    ++streams_not_begun_;
    worker_->submit(std::move(t));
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
    worker_->drop(id);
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
    for (auto& [id, data] : worker_->take_pieces()) {
        auto it = streams_.find(id);
        if (it == streams_.end()) {
            continue;
        }
        if (!it->second.begun) {
            it->second.begun = true;
            --streams_not_begun_;
        }
        it->second.data += data;
        give_piece(it->second);
    }
    for (std::unique_ptr<transfer>& t : worker_->take_finished()) {
        if (auto s = streams_.find(t->id); s != streams_.end()) {
            stream_state& state = s->second;
            if (!state.begun) {
                state.begun = true;
                --streams_not_begun_;
            }
            state.ended = true;
            state.error = t->not_event_stream   ? "the answer is no event stream"
                          : t->code != CURLE_OK ? curl_easy_strerror(t->code)
                                                : "the server closed the stream";
            give_piece(state);
            continue;
        }
        auto it = handlers_.find(t->id);
        if (it == handlers_.end()) {
            continue;
        }
        handlers h = std::move(it->second);
        handlers_.erase(it);
        if (t->too_large) {
            h.on_fail("answer too large (over " + std::to_string(worker_->max_response_bytes) + " bytes)");
        } else if (t->code != CURLE_OK) {
            std::string error = curl_easy_strerror(t->code);
            if (t->error_buffer[0] != '\0') {
                error.append(": ").append(t->error_buffer);
            }
            h.on_fail(std::move(error));
        } else {
            h.on_answer(
                response{static_cast<int>(t->status), std::move(t->response_body), std::move(t->etag)});
        }
    }
}

} // namespace kr
