#include "platform/json/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kr {
namespace {

TEST(json_writer, writes_a_score_record_compactly) {
    json_writer w;
    w.begin_object().key("userName").string("Budi").key("userScore").number(std::int64_t{120}).end_object();
    EXPECT_EQ(w.text(), R"({"userName":"Budi","userScore":120})");
    EXPECT_EQ(json_writer().begin_object().key("userScore").number(std::int64_t{0}).end_object().take(),
              R"({"userScore":0})");
}

TEST(json_writer, separates_nested_values) {
    json_writer w;
    w.begin_array().begin_object().end_object().begin_array().end_array().null().boolean(false);
    w.begin_object().key("a").begin_array().number(std::int64_t{1}).number(std::int64_t{-2}).end_array();
    w.key("b").string("").end_object().end_array();
    EXPECT_EQ(w.take(), R"([{},[],null,false,{"a":[1,-2],"b":""}])");
}

struct escape_case {
    std::string text;
    std::string json;
};

TEST(json_writer, escapes_strings_and_keeps_utf8) {
    const std::vector<escape_case> cases = {
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"back\\slash/", R"("back\\slash/")"},
        {"line\nbreak\ttab\r\b\f", R"("line\nbreak\ttab\r\b\f")"},
        {std::string("nul\0x", 5), R"("nul\u0000x")"},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\x7f\""},
        {"Bud\xC3\xAD \xE2\x82\xAC \xF0\x9F\x98\x80", "\"Bud\xC3\xAD \xE2\x82\xAC \xF0\x9F\x98\x80\""},
        {"bad\xFFx", "\"bad\xEF\xBF\xBDx\""},
        {"cut\xE2\x82", "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"over\xC0\xAF", "\"over\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"surrogate\xED\xA0\x80", "\"surrogate\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const escape_case& c : cases) {
        std::string out;
        append_json_string(out, c.text);
        EXPECT_EQ(out, c.json);
        json_read_result back = read_json(out);
        ASSERT_TRUE(back.ok()) << out << ": " << back.error();
        EXPECT_TRUE(is_valid_utf8(out));
    }
    EXPECT_TRUE(is_valid_utf8("Bud\xC3\xAD \xF4\x8F\xBF\xBF"));
    EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));
    EXPECT_FALSE(is_valid_utf8("bad\xFF"));
}

TEST(json_writer, numbers_read_back_as_written) {
    EXPECT_EQ(json_writer().number(1.5).take(), "1.5");
    EXPECT_EQ(json_writer().number(0.1).take(), "0.1");
    EXPECT_EQ(json_writer().number(1e21).take(), "1e+21");
    EXPECT_EQ(json_writer().number(std::numeric_limits<double>::quiet_NaN()).take(), "null");
    EXPECT_EQ(json_writer().number(-std::numeric_limits<double>::infinity()).take(), "null");
    EXPECT_EQ(json_writer().number(std::numeric_limits<std::int64_t>::min()).take(), "-9223372036854775808");
    for (double d : {3.141592653589793, 1e-300, 123456.789, -0.5}) {
        EXPECT_EQ(read_json(json_writer().number(d).take()).document().root().as_double(), d);
    }
    // As JSON.stringify writes it: "-0" would read back as the integer 0.
    EXPECT_EQ(json_writer().number(-0.0).take(), "0");
    EXPECT_EQ(json_writer().number(0.0).take(), "0");
}

} // namespace
} // namespace kr
