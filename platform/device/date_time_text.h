#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kr {

// The date-time text the game stores, in one fixed, culture-neutral pattern: "MM/dd/yyyy HH:mm:ss" with a
// 24-hour clock, two-digit fields and no zone mark, for example "12/23/2026 09:15:00". The instant is UTC.
//
// Callers drop the fraction of a second themselves (std::chrono::floor<std::chrono::seconds>), so the
// text reads back as exactly the instant written. Years 1 to 9999 round-trip; an instant outside them is
// written with its year as it is, which the reader refuses.
std::string format_utc_date_time(std::chrono::sys_seconds instant);

// The instant of a text written by format_utc_date_time(), or nothing when the text is anything else: a
// different pattern, a date that does not exist, an hour, minute or second out of range, or blanks around it.
std::optional<std::chrono::sys_seconds> parse_utc_date_time(std::string_view text);

} // namespace kr
