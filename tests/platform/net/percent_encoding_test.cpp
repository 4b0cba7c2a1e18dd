#include "platform/net/percent_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kr {
namespace {

TEST(percent_encoding, a_name_becomes_exactly_one_segment) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Budi", "Budi"},
        {"Budi Santoso", "Budi%20Santoso"},
        {"a/b?c#d", "a%2Fb%3Fc%23d"},
        {"..", ".."},
        {"-._~AZaz09", "-._~AZaz09"},
        {"100%", "100%25"},
        {"a+b&c=d", "a%2Bb%26c%3Dd"},
        {"Andr\xC3\xA9", "Andr%C3%A9"},
        {std::string("nul\0", 4), "nul%00"},
        {"\x7F\xFF", "%7F%FF"},
        {"", ""},
    };
    for (const auto& [name, segment] : cases) {
        EXPECT_EQ(percent_encode_segment(name), segment);
    }
}

} // namespace
} // namespace kr
