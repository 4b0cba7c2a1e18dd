#pragma once

#include "platform/progress/answer_log.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// The answer log as CSV (RFC 4180, UTF-8, CRLF line ends), one row per answer after a header row:
//   id, time_utc (MM/dd/yyyy HH:mm:ss), time (Unix seconds), player, game, kind, subjects, given
//   (numbers separated by blanks), right (1 or 0), wrong_answer, level, millis
// A field holding a comma, a quote or a line break is quoted, its quotes doubled; texts are written as
// stored, byte for byte, except that a player's name a spreadsheet would run as a formula (starting with
// = + - @, a tab or a carriage return), or one starting with ', gets a ' in front, taken off on reading.
std::string answers_to_csv(const std::vector<answer_entry>& answers);
// The answers of a text answers_to_csv() wrote, or nothing when it is anything else.
std::optional<std::vector<answer_entry>> answers_from_csv(std::string_view text);

// Writes the CSV to a file (replaced whole: written beside it, then renamed). False when it cannot.
bool write_answer_csv(const std::vector<answer_entry>& answers, const std::filesystem::path& file);

} // namespace kr
