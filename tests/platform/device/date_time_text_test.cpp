#include "platform/device/date_time_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kr {
namespace {

using namespace std::chrono;

TEST(date_time_text, writes_the_fixed_pattern_and_reads_it_back_to_the_second) {
    struct row {
        sys_seconds instant;
        const char* text;
    };
    for (const row& r : {
             row{sys_days{2026y / December / 23} + 9h + 15min, "12/23/2026 09:15:00"},
             row{sys_seconds{}, "01/01/1970 00:00:00"},
             row{sys_days{2024y / February / 29} + 23h + 59min + 59s, "02/29/2024 23:59:59"},
             row{sys_days{2000y / January / 1}, "01/01/2000 00:00:00"},
             row{sys_days{1969y / December / 31} + 23h + 59min + 59s, "12/31/1969 23:59:59"},
             row{sys_days{1y / January / 1}, "01/01/0001 00:00:00"},
             row{sys_days{9999y / December / 31} + 23h + 59min + 59s, "12/31/9999 23:59:59"},
         }) {
        EXPECT_EQ(format_utc_date_time(r.instant), r.text);
        EXPECT_EQ(parse_utc_date_time(r.text), r.instant) << r.text;
    }
    const sys_seconds now = floor<seconds>(system_clock::now()) + 5min;
    EXPECT_EQ(parse_utc_date_time(format_utc_date_time(now)), now);
}

TEST(date_time_text, anything_else_reads_as_no_value) {
    for (const std::string& text : {
             std::string(""),
             std::string("garbage"),
             std::string("12/23/2026 09:15"),
             std::string("12/23/2026 09:15:00Z"),
             std::string(" 12/23/2026 09:15:00"),
             std::string("12/23/2026 09:15:00 "),
             std::string("2026-12-23 09:15:00"),
             std::string("12-23-2026 09:15:00"),
             std::string("23/12/2026 09:15:00"),
             std::string("00/10/2026 09:15:00"),
             std::string("02/29/2023 09:15:00"),
             std::string("04/31/2026 09:15:00"),
             std::string("12/00/2026 09:15:00"),
             std::string("12/23/0000 09:15:00"),
             std::string("12/23/2026 24:00:00"),
             std::string("12/23/2026 23:60:00"),
             std::string("12/23/2026 23:59:60"),
             std::string("+2/23/2026 09:15:00"),
             std::string("-2/23/2026 09:15:00"),
             std::string("12/23/2026 9:15:00 "),
             std::string("12/23/2026\t09:15:00"),
             std::string("1\0/23/2026 09:15:00", 19),
             std::string("\xef\xbc\x91\x32/23/2026 9:15:0"),
             std::string(1 << 20, '1'),
         }) {
        EXPECT_EQ(parse_utc_date_time(text), std::nullopt) << text.substr(0, 40);
    }
}

TEST(date_time_text, instant_beyond_four_digit_years_is_written_but_not_read) {
    for (const sys_seconds instant :
         {sys_seconds{sys_days{10000y / January / 1}}, sys_seconds{sys_days{year{-1} / January / 1}},
          sys_seconds{sys_days{0y / June / 1}}}) {
        EXPECT_EQ(parse_utc_date_time(format_utc_date_time(instant)), std::nullopt)
            << format_utc_date_time(instant);
    }
}

} // namespace
} // namespace kr
