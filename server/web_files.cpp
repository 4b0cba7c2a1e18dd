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

} // namespace

std::string_view web_content_type(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> types{{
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
    http_answer answer;
    answer.fields = {{"Content-Type", std::string(web_content_type(name))},
                     {"Cache-Control", "no-cache"},
                     {"Vary", "Accept-Encoding"}};
    if (accepts_gzip(head.accept_encoding)) {
        if (std::optional<std::string> packed = read_file(dir / (std::string(name) + ".gz"))) {
            answer.body = std::move(*packed);
            answer.fields.emplace_back("Content-Encoding", "gzip");
            return answer;
        }
    }
    if (std::optional<std::string> plain = read_file(dir / std::string(name))) {
        answer.body = std::move(*plain);
        return answer;
    }
    http_answer missing;
    missing.status = 404;
    missing.body = "Tidak ada berkas " + std::string(name) + "\n";
    missing.fields = {{"Content-Type", "text/plain; charset=utf-8"}};
    return missing;
}

} // namespace kr
