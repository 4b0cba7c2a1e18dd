#include "platform/json/json_value.h"
#include "platform/json/json_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace kr {
namespace {

struct round_trip_case {
    std::string text;
    std::string compact;
};

TEST(json_reader, reads_documents_and_writes_them_back_in_document_order) {
    const std::vector<round_trip_case> cases = {
        {R"( { "z" : 1, "a" : [true, false, null, "x"], "m" : {} } )",
         R"({"z":1,"a":[true,false,null,"x"],"m":{}})"},
        // A repeated name keeps its last value, where the name first stood (as JSON.parse does).
        {R"({"k":1,"k":2})", R"({"k":2})"},
        {R"({"userName":"Budi","userScore":5,"userScore":{"x":1}})",
         R"({"userName":"Budi","userScore":{"x":1}})"},
        {R"({"a":{"b":1,"c":2},"d":3,"a":{"b":4}})", R"({"a":{"b":4},"d":3})"},
        {R"({"na\u006De":1,"name":2})", R"({"name":2})"},
        {R"([{"x":1,"x":null},{"x":[1,2],"y":0,"x":[3]}])", R"([{"x":null},{"x":[3],"y":0}])"},
        {R"([[],[[]],{"":""}])", R"([[],[[]],{"":""}])"},
        {R"("a\"b\\c\/d\n\t\u00e9\ud83d\ude00")", "\"a\\\"b\\\\c/d\\n\\t\xC3\xA9\xF0\x9F\x98\x80\""},
        {R"({"na\u006De":"Bu\u0064i"})", R"({"name":"Budi"})"},
        {"\"Rp10.000,- \xE2\x82\xAC\"", "\"Rp10.000,- \xE2\x82\xAC\""},
        {" 7 ", "7"},
        {"true", "true"},
        {"null", "null"},
        {"null ", "null"},
        {" null\r\n", "null"},
        {"false\n", "false"},
        {"-0", "0"},
        {"-0.0", "0"},
        {"-0e-6", "0"},
        {"[-0,1.5,-2.5e-32036854775807,-9737095516160,0.1]", "[0,1.5,0,-9737095516160,0.1]"},
        {"[7,8.863,63333333333333333.68]", "[7,8.863,63333333333333336]"},
        {R"({"waktu":12.3456789012345678901})", R"({"waktu":12.345678901234567})"},
        {"1.5", "1.5"},
        {"1e3", "1000"},
        {"-2.5E-3", "-0.0025"},
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775808", "-9223372036854775808"},
        {"1152921504606846975", "1152921504606846975"},
        {"1152921504606846976", "1152921504606846976"},
        {"-1152921504606846976", "-1152921504606846976"},
        {"-1152921504606846977", "-1152921504606846977"},
        {"18446744073709551615", "18446744073709551616"},
        {"123456789012345678901234567890", "1.2345678901234568e+29"},
    };
    for (const round_trip_case& c : cases) {
        json_read_result read = read_json(c.text);
        ASSERT_TRUE(read.ok()) << c.text << ": " << read.error();
        EXPECT_EQ(to_json(read.document().root()), c.compact) << c.text;
    }
}

TEST(json_reader, a_repeated_name_in_a_large_object_keeps_its_last_value) {
    // Past a handful of members the names are looked up in a table, or only compared with the one before
    // when they ascend: names given out of order, and in order with one repeated.
    for (bool ascending : {false, true}) {
        std::string text = "{";
        std::string expected = "{";
        for (int i = 0; i < 40; ++i) {
            const int n = ascending ? i : (i * 17) % 40;
            const std::string name = "\"k" + std::to_string(100 + n) + "\":";
            text += (i > 0 ? "," : "") + name + std::to_string(i);
            expected += (i > 0 ? "," : "") + name + (n == 7 ? std::string("\"last\"") : std::to_string(i));
            if (ascending && n == 7) {
                text += "," + name + "\"middle\"";
            }
        }
        text += ",\"k107\":\"last\"}";
        expected += "}";
        json_read_result read = read_json(text);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(to_json(read.document().root()), expected) << text;
    }
}

TEST(json_reader, refuses_garbage_with_a_message) {
    std::string deep(600, '[');
    deep += std::string(600, ']');
    const std::vector<std::string> cases = {
        "",
        "   ",
        "{",
        R"({"a":1)",
        "[1,2",
        R"({"a" 1})",
        R"({"a":})",
        "nul",
        "tru",
        "nulll",
        "nullx ",
        "nullx",
        "null x",
        "falsex",
        "false0",
        "false\"",
        "truex",
        "\"a\"x",
        "1x",
        "-1.5x",
        "1e309",
        "-1e309",
        "1.7976931348623159e308",
        "[1234567890123456789012e300]",
        "0.1234567890123456789012e311",
        std::string(310, '9'),
        "-" + std::string(400, '1'),
        "[" + std::string(310, '9') + "]",
        "{\"a\":" + std::string(330, '7') + "}",
        "[1,]",
        R"({"a":1,})",
        "01",
        "+1",
        "1 2",
        "{} x",
        "[] []",
        R"("abc)",
        "'a'",
        "NaN",
        "Infinity",
        "-",
        "1.",
        ".5",
        "1e",
        "\"a\x01"
        "b\"",
        R"("\x")",
        R"("\u12")",
        R"("\ud800")",
        R"("\udc00x")",
        R"("\ud800\u0041")",
        "\"\xFF\"",
        "\"\xC3\"",
        "{\"\xED\xA0\x80\":1}",
        R"({1:2})",
        "[1 2]",
        deep,
    };
    for (const std::string& text : cases) {
        json_read_result read = read_json(text);
        EXPECT_FALSE(read.ok()) << text;
        EXPECT_EQ(read.error().rfind("invalid JSON: ", 0), 0u) << read.error();
        EXPECT_TRUE(read.document().root().is_null());
    }
}

// Each text as glibc's strtod reads it, bit for bit: the nearest double, with its sign.
TEST(json_reader, numbers_read_as_the_nearest_double) {
    const std::vector<std::string> numbers = {
        // Long mantissas.
        "5555555.55555555555555",
        "63333333333333333.68",
        "12.3456789012345678901",
        "3.1415926535897932384626433832795028841971693993751",
        "9007199254740993.00000000000000000001",
        "2.00000000000000011102230246251565404236316680908203125",
        "2.00000000000000011102230246251565404236316680908203124",
        // Many leading zeros in the fraction.
        "0.000000000000000000000000000000000000000000012345678901234567890123",
        "0.0000000000000000000000000000000000000000000000000000000000001",
        "0.000000000000000000001234567890123456789",
        // Subnormals and the edges of the exponent.
        "4.9406564584124654e-324",
        "2.4703282292062328e-324",
        "2.4703282292062327e-324",
        "2.2250738585072011e-308",
        "2.225073858507201136057409796709131975934819546351645648e-308",
        "1e-320",
        "1e-400",
        "12345678901234567890123e-400",
        "0e999999999999999999999",
        "1.7976931348623157e308",
        "1.7976931348623158e308",
        "179769313486231570000000000000000000000e270",
        "0.00000000000000000000000000000000001e343",
        // 19, 20 and 21 significant digits, with and without a point.
        "1.234567890123456789",
        "0.1234567890123456789",
        "123456789.0123456789",
        "1234567890123456789e-3",
        "1.2345678901234567890",
        "12345678901234567890e-5",
        "12345678901234567890.5",
        "1.23456789012345678901",
        "123456789012345678901e-10",
        // Negative forms.
        "-12.3456789012345678901",
        "-0.0",
        "-0e-6",
        "-1e-400",
        "-2.5e-32036854775807",
        "-4.9406564584124654e-324",
        "-1.7976931348623157e308",
        "-0.000000000000000000000000000000000000000000012345678901234567890123e-5",
        // Short forms, read by simdjson alone.
        "0.0",
        "0.1",
        "1e-5",
        "8.863",
    };
    auto bits = [](double d) { return std::bit_cast<std::uint64_t>(d); };
    for (const std::string& text : numbers) {
        const double expected = std::strtod(text.c_str(), nullptr);
        // At the top, inside an array after other numbers, and as a member read on its own.
        json_read_result alone = read_json(text);
        ASSERT_TRUE(alone.ok()) << text << ": " << alone.error();
        EXPECT_EQ(bits(alone.document().root().as_double()), bits(expected)) << text;
        json_read_result listed = read_json("[1.5, " + text + " ,2]");
        ASSERT_TRUE(listed.ok()) << text << ": " << listed.error();
        EXPECT_EQ(bits(listed.document().root().at(1).as_double()), bits(expected)) << text;
        double member = 1;
        ASSERT_TRUE(read_json_members(
            "{\"waktu\":" + text + "}",
            [&](std::string_view, json_view value) { member = value.as_double(); }, [] {}, nullptr))
            << text;
        EXPECT_EQ(bits(member), bits(expected)) << text;
        // The writer's text reads back as the same double.
        EXPECT_EQ(read_json(to_json(listed.document().root())).document().root().at(1).as_double(), expected)
            << text;
    }
}

TEST(json_reader, finds_quotes_escapes_and_control_characters_at_every_position) {
    // Strings are scanned a word at a time: put the interesting byte at each offset of two words.
    for (std::size_t length = 0; length < 20; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            std::string plain(length, 'a');
            std::string escaped = plain;
            escaped.insert(at, "\\n");
            std::string expected = plain;
            expected.insert(at, "\n");
            json_read_result read = read_json("[\"" + escaped + "\",\"" + plain + "\"]");
            ASSERT_TRUE(read.ok()) << read.error();
            EXPECT_EQ(read.document().root().at(0).as_string(), expected);
            EXPECT_EQ(read.document().root().at(1).as_string(), plain);

            std::string control = plain;
            control.insert(at, "\x1f");
            EXPECT_FALSE(read_json("{\"" + control + "\":1}").ok()) << length << " " << at;
            EXPECT_FALSE(read_json("\"" + control + "\"").ok()) << length << " " << at;
        }
    }
}

TEST(json_reader, nesting_up_to_the_limit_is_read) {
    std::string text = std::string(100, '[') + std::string(100, ']');
    EXPECT_TRUE(read_json(text, 100).ok());
    EXPECT_FALSE(read_json(text, 99).ok());
}

TEST(json_reader, views_give_kinds_values_and_members) {
    json_read_result read = read_json(
        R"({"userName":"Budi","userScore":120,"f":2.75,"ok":true,"list":[3,"x"],"userName":"dup"})");
    ASSERT_TRUE(read.ok());
    json_view root = read.document().root();
    ASSERT_EQ(root.kind(), json_kind::object);
    ASSERT_EQ(root.size(), 5u);
    EXPECT_EQ(root.member(0).key, "userName");
    EXPECT_EQ(root.find("userName")->as_string(), "dup");
    EXPECT_EQ(root.find("userScore")->as_int(), 120);
    EXPECT_TRUE(root.find("userScore")->is_integer());
    EXPECT_EQ(root.find("f")->kind(), json_kind::floating);
    EXPECT_EQ(root.find("f")->as_int(), 2);
    EXPECT_DOUBLE_EQ(root.find("f")->as_double(), 2.75);
    EXPECT_TRUE(root.find("ok")->as_bool());
    EXPECT_FALSE(root.find("missing").has_value());

    json_view list = *root.find("list");
    ASSERT_TRUE(list.is_array());
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.at(0).as_int(), 3);
    EXPECT_EQ(list.at(1).as_string(), "x");
    EXPECT_FALSE(list.find("x").has_value());
    EXPECT_EQ(list.members().begin(), list.members().end());

    // Asking for the wrong kind gives empty results rather than garbage.
    json_view name = *root.find("userName");
    EXPECT_EQ(name.as_int(), 0);
    EXPECT_FALSE(name.as_bool());
    EXPECT_EQ(name.size(), 0u);
    EXPECT_EQ(root.as_string(), "");

    std::vector<std::string> keys;
    for (json_member m : root.members()) {
        keys.emplace_back(m.key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"userName", "userScore", "f", "ok", "list"}));
}

TEST(json_reader, a_large_table_keeps_every_record_in_order_and_survives_a_move) {
    std::string body = "{";
    for (int i = 0; i < 20000; ++i) {
        if (i > 0) {
            body += ',';
        }
        std::string name = "p" + std::to_string((i * 7919) % 20000) + (i % 3 == 0 ? "\\u00e9" : "");
        body +=
            "\"" + name + "\":{\"userScore\":" + std::to_string(i - 500) + ",\"userName\":\"" + name + "\"}";
    }
    body += "}";
    json_read_result read = read_json(std::move(body));
    ASSERT_TRUE(read.ok()) << read.error();
    json_document document = std::move(read.document());
    json_view table = document.root();
    ASSERT_EQ(table.size(), 20000u);
    for (int i = 0; i < 20000; i += 997) {
        json_member record = table.member(static_cast<std::size_t>(i));
        std::string name = "p" + std::to_string((i * 7919) % 20000) + (i % 3 == 0 ? "\xC3\xA9" : "");
        EXPECT_EQ(record.key, name);
        EXPECT_EQ(record.value.find("userName")->as_string(), name);
        EXPECT_EQ(record.value.find("userScore")->as_int(), i - 500);
    }
}

} // namespace
} // namespace kr
