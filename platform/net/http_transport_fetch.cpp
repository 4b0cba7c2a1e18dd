#include "platform/json/json_value.h"
#include "platform/net/http_transport.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace kr {

namespace {

// "Name: value" into the name and the value without their outer blanks.
std::pair<std::string, std::string> split_header(std::string_view line) {
    const std::size_t colon = line.find(':');
    const auto trimmed = [](std::string_view s) {
        const std::size_t first = s.find_first_not_of(" \t");
        const std::size_t last = s.find_last_not_of(" \t\r\n");
        return first == std::string_view::npos ? std::string()
                                               : std::string(s.substr(first, last - first + 1));
    };
    if (colon == std::string_view::npos) {
        return {trimmed(line), {}};
    }
    return {trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1))};
}

// The value of the ETag header among the answer's header lines, "" without one.
std::string etag_of(emscripten_fetch_t* fetch) {
    const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
    std::string all(length + 1, '\0');
    emscripten_fetch_get_response_headers(fetch, all.data(), all.size());
    std::string_view rest(all.c_str());
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        auto [name, value] = split_header(line);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name == "etag") {
            return value;
        }
    }
    return {};
}

// The transport of the web game: the browser's fetch, whose answers come as events of the page between
// frames. Nothing runs on a thread; poll() finds what has come since the last frame.
struct fetch_worker final : http_client::worker {
    struct flight {
        fetch_worker* owner = nullptr;
        http_request request;
        std::vector<std::string> header_texts;
        std::vector<const char*> headers;
        bool dropped = false;
    };

    explicit fetch_worker(std::size_t max_response) : max_response_bytes(max_response) {}

    ~fetch_worker() override {
        // A request still out answers into nothing: its flight stays, marked, until the answer comes.
        for (auto& [id, f] : flights) {
            f->owner = nullptr;
            f.release();
        }
    }

    void submit(http_request request) override {
        auto f = std::make_unique<flight>();
        f->owner = this;
        f->request = std::move(request);
        for (const std::string& line : f->request.header_lines) {
            auto [name, value] = split_header(line);
            f->header_texts.push_back(std::move(name));
            f->header_texts.push_back(std::move(value));
        }
        if (f->request.method == "PUT" || f->request.method == "PATCH") {
            f->header_texts.emplace_back("Content-Type");
            f->header_texts.emplace_back("application/json");
        }
        for (const std::string& text : f->header_texts) {
            f->headers.push_back(text.c_str());
        }
        f->headers.push_back(nullptr);

        if (f->request.stream) {
            // The fetch library hands an answer over when it is whole; a stream ends at once, and its
            // reader reads the way it does from a server that does not stream.
            finished.push_back(
                http_outcome{f->request.id, 0, {}, {}, "streams are not available in the browser"});
            return;
        }
        const std::string_view scheme = std::string_view(f->request.url).substr(0, 8);
        if (!scheme.starts_with("http://") && !scheme.starts_with("https://")) {
            finished.push_back(
                http_outcome{f->request.id, 0, {}, {}, "only http and https addresses are fetched"});
            return;
        }
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strncpy(attr.requestMethod, f->request.method.c_str(), sizeof(attr.requestMethod) - 1);
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.requestHeaders = f->headers.data();
        attr.requestData = f->request.body.data();
        attr.requestDataSize = f->request.body.size();
        attr.userData = f.get();
        attr.onsuccess = &fetch_worker::on_end;
        attr.onerror = &fetch_worker::on_end;
        const std::uint64_t id = f->request.id;
        flights.emplace(id, std::move(f));
        emscripten_fetch(&attr, flights.at(id)->request.url.c_str());
    }

    void drop(std::uint64_t id) override {
        if (auto it = flights.find(id); it != flights.end()) {
            it->second->dropped = true;
        }
    }

    bool wait_finished(std::chrono::milliseconds) override {
        // The page cannot block for an answer: it comes as an event after this frame.
        return !finished.empty();
    }

    std::vector<http_outcome> take_finished() override { return std::exchange(finished, {}); }

    std::vector<http_stream_bytes> take_pieces() override { return {}; }

    static void on_end(emscripten_fetch_t* fetch) {
        auto* f = static_cast<flight*>(fetch->userData);
        if (f->owner == nullptr) {
            delete f;
        } else {
            f->owner->end(*f, fetch);
        }
        emscripten_fetch_close(fetch);
    }

    void end(flight& f, emscripten_fetch_t* fetch) {
        const std::uint64_t id = f.request.id;
        if (!f.dropped) {
            http_outcome o{id, fetch->status, {}, {}, {}};
            if (fetch->status == 0) {
                o.error = "no answer from " + f.request.url + " (the browser could not reach it)";
            } else if (fetch->numBytes > max_response_bytes) {
                o.error = "answer too large (over " + std::to_string(max_response_bytes) + " bytes)";
            } else {
                o.body.reserve(fetch->numBytes + json_read_padding);
                o.body.assign(fetch->data, fetch->numBytes);
                o.etag = etag_of(fetch);
            }
            finished.push_back(std::move(o));
        }
        flights.erase(id);
    }

    std::size_t max_response_bytes = 0;
    std::unordered_map<std::uint64_t, std::unique_ptr<flight>> flights;
    std::vector<http_outcome> finished;
};

} // namespace

std::unique_ptr<http_client::worker> make_http_worker(std::size_t max_response_bytes) {
    return std::make_unique<fetch_worker>(max_response_bytes);
}

} // namespace kr
