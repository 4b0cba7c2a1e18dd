#pragma once

#include "server/http_routes.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace kr {

// The web game's files beside the score API (kenal-rupiah-skor --web DIR). A GET or HEAD of "/" or of one
// file name at the top (letters, digits, ".", "-", "_"; not starting with "."; not ending in ".json", which
// is the API's) is a file of DIR: "/" is index.html. A file NAME.gz beside it is sent instead, with
// Content-Encoding gzip, to a client that accepts gzip. Each answer has an ETag of the file's size and time
// of change; a request whose If-None-Match names it gets 304 and no body (a browser checking its copy, the
// service worker keeping the game). Anything else is not a web file: std::nullopt.
std::optional<http_answer> answer_web_file(const std::filesystem::path& dir, const http_head& head);

// The content type a browser needs for a file of the web game, by its name's ending.
std::string_view web_content_type(std::string_view name);

} // namespace kr
