#include "server/web_files.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <utility>

namespace kr {

namespace {

bool plain_name(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.ends_with(".json")) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '-' || c == '_';
    });
}

bool accepts_gzip(std::string_view accept_encoding) {
    // A list of codings with optional weights; "gzip;q=0" refuses it.
    std::size_t at = 0;
    while (at < accept_encoding.size()) {
        std::size_t end = accept_encoding.find(',', at);
        end = end == std::string_view::npos ? accept_encoding.size() : end;
        std::string_view item = accept_encoding.substr(at, end - at);
        at = end + 1;
        const std::size_t first = item.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            continue;
        }
        item.remove_prefix(first);
        if (item.starts_with("gzip") || item.starts_with("*")) {
            const std::size_t q = item.find("q=");
            return q == std::string_view::npos ||
                   item.substr(q + 2).find_first_not_of("0.") != std::string_view::npos;
        }
    }
    return false;
}

std::optional<std::string> read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file's version: its size and its time of change, which a new build changes; "-gz" for the packed one.
std::string file_etag(const std::filesystem::path& file, std::size_t size, bool packed) {
    std::error_code error;
    const auto changed = std::filesystem::last_write_time(file, error);
    return "\"" + std::to_string(size) + "-" +
           std::to_string(error ? 0 : changed.time_since_epoch().count()) + (packed ? "-gz\"" : "\"");
}

// Whether an If-None-Match list ("*", or quoted tags, weak or strong) names this tag.
bool names_etag(std::string_view list, std::string_view etag) {
    const std::size_t first = list.find_first_not_of(" \t");
    if (first != std::string_view::npos && list[first] == '*') {
        return true;
    }
    for (std::size_t at = list.find(etag); at != std::string_view::npos; at = list.find(etag, at + 1)) {
        // A whole tag: the list ends after it or goes on after a comma.
        const std::size_t end = list.find_first_not_of(" \t", at + etag.size());
        if (end == std::string_view::npos || list[end] == ',') {
            return true;
        }
    }
    return false;
}

// The file, or its precompressed NAME.gz for a client that takes gzip; the ETag tells the two apart.
std::optional<http_answer> file_answer(const std::filesystem::path& file, const http_head& head,
                                       bool packed) {
    std::optional<std::string> body = read_file(file);
    if (!body) {
        return std::nullopt;
    }
    http_answer answer;
    const std::string etag = file_etag(file, body->size(), packed);
    if (names_etag(head.if_none_match, etag)) {
        answer.status = 304;
    } else {
        answer.body = std::move(*body);
    }
    answer.fields.emplace_back("ETag", etag);
    if (packed) {
        answer.fields.emplace_back("Content-Encoding", "gzip");
    }
    return answer;
}

} // namespace

std::string_view web_content_type(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> types{{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".css", "text/css; charset=utf-8"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".webmanifest", "application/manifest+json"},
        {".txt", "text/plain; charset=utf-8"},
        {".mp4", "video/mp4"},
    }};
    for (const auto& [ending, type] : types) {
        if (name.ends_with(ending)) {
            return type;
        }
    }
    return "application/octet-stream";
}

std::optional<http_answer> answer_web_file(const std::filesystem::path& dir, const http_head& head) {
    if (head.method != "GET" && head.method != "HEAD") {
        return std::nullopt;
    }
    std::string_view path = head.target.substr(0, head.target.find_first_of("?#"));
    if (!path.starts_with('/')) {
        return std::nullopt;
    }
    path.remove_prefix(1);
    const std::string_view name = path.empty() ? std::string_view("index.html") : path;
    if (!plain_name(name)) {
        return std::nullopt;
    }
    std::optional<http_answer> answer;
    if (accepts_gzip(head.accept_encoding)) {
        answer = file_answer(dir / (std::string(name) + ".gz"), head, true);
    }
    if (!answer) {
        answer = file_answer(dir / std::string(name), head, false);
    }
    if (answer) {
        answer->fields.insert(answer->fields.begin(), {{"Content-Type", std::string(web_content_type(name))},
                                                       {"Cache-Control", "no-cache"},
                                                       {"Vary", "Accept-Encoding"}});
        return answer;
    }
    http_answer missing;
    missing.status = 404;
    missing.body = "Tidak ada berkas " + std::string(name) + "\n";
    missing.fields = {{"Content-Type", "text/plain; charset=utf-8"}};
    return missing;
}

} // namespace kr
