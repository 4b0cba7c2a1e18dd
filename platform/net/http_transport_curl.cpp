#include "platform/net/http_transport.h"

#include "platform/json/json_value.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace kr {

namespace {

// Redirects a stream follows; the answer after the last must be the stream itself.
constexpr long max_stream_redirects = 3;

// A file of certificates (PEM) that https servers are checked against in place of the system's: a
// classroom server's own certificate, which no public authority signed. Verification stays on either way.
constexpr const char* ca_file_variable = "KENAL_RUPIAH_CA_FILE";

std::string ca_file_from_environment() {
    const char* file = std::getenv(ca_file_variable);
    return file == nullptr ? std::string() : std::string(file);
}

bool is_https(std::string_view url) {
    constexpr std::string_view scheme = "https:";
    return url.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

void init_curl_once() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct curl_worker;

struct transfer {
    http_request request;
    std::string response_body;
    std::string etag;
    bool too_large = false;
    bool not_event_stream = false;
    bool stream_checked = false;
    std::size_t max_response_bytes = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char error_buffer[CURL_ERROR_SIZE] = {};
    CURLcode code = CURLE_OK;
    long status = 0;
    curl_worker* owner = nullptr;

    ~transfer() {
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }
};

// The transport of the desktop game: libcurl's multi interface on a worker thread of its own.
// The worker thread owns the curl multi handle and every transfer until it has finished; the main thread
// only touches the two queues, under the mutex.
struct curl_worker final : http_client::worker {
    explicit curl_worker(std::size_t max_response)
        : max_response_bytes(max_response), ca_file(ca_file_from_environment()) {
        init_curl_once();
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }

    ~curl_worker() override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        curl_multi_wakeup(multi);
        thread.join();
        curl_multi_cleanup(multi);
    }

    void submit(http_request request) override {
        auto t = std::make_unique<transfer>();
        t->request = std::move(request);
        {
            std::lock_guard<std::mutex> lock(mutex);
            incoming.push_back(std::move(t));
        }
        curl_multi_wakeup(multi);
    }

    bool wait_finished(std::chrono::milliseconds limit) override {
        std::unique_lock<std::mutex> lock(mutex);
        return finished_cv.wait_for(lock, limit, [this] { return !finished.empty() || !pieces.empty(); });
    }

    std::vector<http_stream_bytes> take_pieces() override {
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
        curl_worker& w = *t.owner;
        {
            std::lock_guard<std::mutex> lock(w.mutex);
            w.pieces.push_back(http_stream_bytes{t.request.id, std::string(data, bytes)});
        }
        w.finished_cv.notify_all();
        return bytes;
    }

    // The transfer goes before it starts, or is taken off the connection in the worker's next round.
    void drop(std::uint64_t id) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (auto it = incoming.begin(); it != incoming.end(); ++it) {
                if ((*it)->request.id == id) {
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
            auto it = std::find_if(active.begin(), active.end(),
                                   [id](const auto& t) { return t->request.id == id; });
            if (it != active.end()) {
                curl_multi_remove_handle(multi, (*it)->easy);
                active.erase(it);
            }
        }
    }

    std::vector<http_outcome> take_finished() override {
        std::vector<std::unique_ptr<transfer>> taken;
        {
            std::lock_guard<std::mutex> lock(mutex);
            taken = std::exchange(finished, {});
        }
        std::vector<http_outcome> outcomes;
        outcomes.reserve(taken.size());
        for (std::unique_ptr<transfer>& t : taken) {
            http_outcome o{t->request.id,
                           static_cast<int>(t->status),
                           std::move(t->response_body),
                           std::move(t->etag),
                           {}};
            if (t->request.stream) {
                o.error = t->not_event_stream   ? "the answer is no event stream"
                          : t->code != CURLE_OK ? curl_easy_strerror(t->code)
                                                : "";
            } else if (t->too_large) {
                o.error = "answer too large (over " + std::to_string(max_response_bytes) + " bytes)";
            } else if (t->code != CURLE_OK) {
                o.error = curl_easy_strerror(t->code);
                if (t->error_buffer[0] != '\0') {
                    o.error.append(": ").append(t->error_buffer);
                }
            }
            outcomes.push_back(std::move(o));
        }
        return outcomes;
    }

    static std::size_t on_data(char* data, std::size_t size, std::size_t count, void* user) {
        transfer& t = *static_cast<transfer*>(user);
        std::size_t bytes = size * count;
        if (t.request.stream) {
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
        curl_easy_setopt(e, CURLOPT_URL, t->request.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!ca_file.empty()) {
            curl_easy_setopt(e, CURLOPT_CAINFO, ca_file.c_str());
        }
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error_buffer);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &curl_worker::on_data);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &curl_worker::on_header);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        for (const std::string& line : t->request.header_lines) {
            t->headers = curl_slist_append(t->headers, line.c_str());
        }
        if (t->request.method == "PUT" || t->request.method == "PATCH") {
            t->headers = curl_slist_append(t->headers, "Content-Type: application/json");
            // No "Expect: 100-continue" round trip before large bodies.
            t->headers = curl_slist_append(t->headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t->request.method.c_str());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->request.body.size()));
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request.body.data());
        } else {
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        }
        if (t->request.stream) {
            // A Firebase database may answer a stream with a temporary redirect to the machine that holds
            // it. A few are followed, never from https to plain http.
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, max_stream_redirects);
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR,
                             is_https(t->request.url) ? "https" : "http,https");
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
                    t->request.body = std::string();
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
    // KENAL_RUPIAH_CA_FILE as it was when the worker started; "": the system's certificates.
    const std::string ca_file;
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
    std::vector<http_stream_bytes> pieces;
    std::condition_variable finished_cv;
};

} // namespace

} // namespace kr

// The module's entry point (http_transport_module.cpp): a transport whose thread has started; the caller
// owns it.
extern "C" __attribute__((visibility("default"))) kr::http_client::worker*
kr_start_http_worker(std::size_t max_response_bytes) {
    return new kr::curl_worker(max_response_bytes);
}
