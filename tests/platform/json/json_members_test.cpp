// Reading the members of a top-level object or array one at a time.
#include "platform/json/json_value.h"
#include "platform/json/json_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kr {
namespace {

// What was handed over, one "key=value" per member, the value written back as compact JSON, since the
// reader last said to start over.
struct members_read {
    bool ok = false;
    std::string error;
    std::vector<std::string> members;
    int restarts = 0;
};

members_read read_members(const std::string& text, std::size_t max_depth = 512) {
    members_read read;
    read.error = "not cleared";
    read.ok = read_json_members(
        text,
        [&](std::string_view key, json_view value) {
            read.members.push_back(std::string(key) + "=" + to_json(value));
        },
        [&] {
            read.members.clear();
            ++read.restarts;
        },
        &read.error, max_depth);
    return read;
}

// The members as read_json gives them from the whole document.
std::vector<std::string> whole_members(const std::string& text) {
    json_read_result whole = read_json(text);
    EXPECT_TRUE(whole.ok()) << whole.error();
    std::vector<std::string> members;
    for (json_member m : whole.document().root().members()) {
        members.push_back(std::string(m.key) + "=" + to_json(m.value));
    }
    return members;
}

// What read_json_fields handed over, one "key:" per member followed by each name's value as compact JSON
// or "-" where it had none, since it last said to start over.
members_read read_fields(const std::string& text, std::span<const std::string_view> names,
                         std::size_t max_depth = 512) {
    members_read read;
    read.error = "not cleared";
    read.ok = read_json_fields(
        text, names,
        [&](std::string_view key, std::span<const std::optional<json_view>> found) {
            std::string line = std::string(key) + ":";
            for (const std::optional<json_view>& value : found) {
                line += " " + (value ? to_json(*value) : "-");
            }
            read.members.push_back(line);
        },
        [&] {
            read.members.clear();
            ++read.restarts;
        },
        &read.error, max_depth);
    return read;
}

// The same from the whole document: each member's value asked for each name.
std::vector<std::string> whole_fields(const std::string& text, std::span<const std::string_view> names) {
    json_read_result whole = read_json(text);
    EXPECT_TRUE(whole.ok()) << whole.error();
    const json_view root = whole.document().root();
    std::vector<std::string> members;
    for (std::size_t i = 0; i < root.size(); ++i) {
        const json_member m = root.is_object() ? root.member(i) : json_member{{}, root.at(i)};
        std::string line = std::string(m.key) + ":";
        for (std::string_view name : names) {
            const std::optional<json_view> value = m.value.find(name);
            line += " " + (value ? to_json(*value) : "-");
        }
        members.push_back(line);
    }
    return members;
}

constexpr std::string_view record_names[] = {"userName", "userScore", "b", "x"};

struct members_case {
    std::string text;
    std::vector<std::string> members;
};

TEST(json_members, hands_members_and_elements_in_document_order_with_nested_values_whole) {
    const std::string long_escaped = std::string(200, 'x') + "\\n" + std::string(200, 'y');
    const std::vector<members_case> cases = {
        {R"( { "z" : 1, "a" : [true, false, null, "x"], "m" : {"k": {"d": [1, {"e": 2}]}}, "z" : "dup" } )",
         {R"(z="dup")", R"(a=[true,false,null,"x"])", R"(m={"k":{"d":[1,{"e":2}]}})"}},
        // A repeated name keeps its last value where it first stood, at the top and below it.
        {R"({"Budi":{"userScore":5,"userScore":{"x":1}},"Ani":1,"B\u0075di":2,"Ani":[3]})",
         {"Budi=2", "Ani=[3]"}},
        {R"({"a":{"b":1,"b":2}})", {R"(a={"b":2})"}},
        {R"([{"x":1,"x":2}])", {R"(={"x":2})"}},
        {R"([3, null, {"a": "b"}, [[]], "s"])", {"=3", "=null", R"(={"a":"b"})", "=[[]]", R"(="s")"}},
        {R"({"":{},"e":[]})", {"={}", "e=[]"}},
        {"{}", {}},
        {" [ ] ", {}},
        // An escaped key stays right while its long escaped value is unescaped after it.
        {"{\"na\\u006De\":\"Bu\\u0064i\",\"k\\u00e9\":\"" + long_escaped + "\",\"p\":\"plain\"}",
         {R"(name="Budi")", "k\xC3\xA9=\"" + long_escaped + "\"", R"(p="plain")"}},
        {R"({"i":-9223372036854775808,"f":-2.5E-3,"big":123456789012345678901234567890,"t":true})",
         {"i=-9223372036854775808", "f=-0.0025", "big=1.2345678901234568e+29", "t=true"}},
        {R"([{"userName":"Ani","userScore":10},null,{"userName":"Budi","userScore":-3}])",
         {R"(={"userName":"Ani","userScore":10})", "=null", R"(={"userName":"Budi","userScore":-3})"}},
    };
    for (const members_case& c : cases) {
        members_read read = read_members(c.text);
        EXPECT_TRUE(read.ok) << c.text << ": " << read.error;
        EXPECT_EQ(read.error, "") << c.text;
        EXPECT_EQ(read.members, c.members) << c.text;
        // Only some members of each value, the last of a repeated name, an escaped name found as well.
        members_read fields = read_fields(c.text, record_names);
        EXPECT_TRUE(fields.ok) << c.text << ": " << fields.error;
        EXPECT_EQ(fields.error, "") << c.text;
        EXPECT_EQ(fields.members, whole_fields(c.text, record_names)) << c.text;
    }
    const std::string_view name[] = {"name"};
    EXPECT_EQ(read_fields(R"({"a":{"n\u0061me":[1,{"b":2}],"name":{"c":3}},"b":{"nam":1}})", name).members,
              (std::vector<std::string>{R"(a: {"c":3})", "b: -"}));
    // Names of sixteen bytes and longer, next to keys that differ from them in one byte past the eighth,
    // the sixteenth, or their end.
    const std::string_view long_names[] = {"userScoreOfToday", "userScoreOfTodayAndYesterday"};
    const std::string long_text =
        R"({"a":{"userScoreOfTodayAndYesterdaX":1,"userScoreOfToday":2,"userScoreOfTodax":3,)"
        R"("userScoreOfTodayAndYesterday":4,"userScoreOfTodayA":5},"b":{"userScoreOfTodayAndYesterdayX":6}})";
    EXPECT_EQ(read_fields(long_text, long_names).members, (std::vector<std::string>{"a: 2 4", "b: - -"}));
    EXPECT_EQ(read_fields(long_text, long_names).members, whole_fields(long_text, long_names));
}

TEST(json_members, a_large_table_gives_what_the_whole_document_holds_member_for_member) {
    for (bool as_array : {false, true}) {
        std::string body = as_array ? "[" : "{";
        for (int i = 0; i < 20000; ++i) {
            std::string name = "p" + std::to_string((i * 7919) % 20000) + (i % 3 == 0 ? "\\u00e9" : "");
            body += i > 0 ? "," : "";
            body += as_array ? "" : "\"" + name + "\":";
            body += i % 101 == 0 ? "null"
                                 : "{\"userScore\":" + std::to_string(i - 500) + ",\"userName\":\"" + name +
                                       "\",\"tags\":[" + std::to_string(i * 0.5) +
                                       ",{\"n\":" + std::to_string(i) + "}]}";
        }
        body += as_array ? "]" : "}";

        json_read_result whole = read_json(body);
        ASSERT_TRUE(whole.ok()) << whole.error();
        const json_view table = whole.document().root();
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < table.size(); ++i) {
            expected.push_back(as_array
                                   ? "=" + to_json(table.at(i))
                                   : std::string(table.member(i).key) + "=" + to_json(table.member(i).value));
        }
        members_read read = read_members(body);
        ASSERT_TRUE(read.ok) << read.error;
        ASSERT_EQ(read.members.size(), 20000u);
        EXPECT_EQ(read.members, expected) << (as_array ? "array" : "object");
        EXPECT_EQ(read_fields(body, record_names).members, whole_fields(body, record_names))
            << (as_array ? "array" : "object");
    }
}

// Tables of `count` records named by `name(i)`, the record of `repeat_of` (when not negative) given again
// last with another value.
std::string table(int count, const std::function<std::string(int)>& name, int repeat_of) {
    std::string text = "{";
    for (int i = 0; i < count; ++i) {
        text += (i > 0 ? ",\"" : "\"") + name(i) + "\":{\"userScore\":" + std::to_string(i) + "}";
    }
    if (repeat_of >= 0) {
        text += ",\"" + name(repeat_of) + "\":\"last\"";
    }
    return text + "}";
}

TEST(json_members, a_name_given_twice_makes_the_reader_start_over_and_hand_the_last_value_where_it_stood) {
    struct order_case {
        const char* what;
        std::function<std::string(int)> name;
    };
    // Ascending as the server sends them (integers first, in numeric order, then the others in byte order),
    // and out of every order.
    const std::vector<order_case> orders = {
        {"server order",
         [](int i) { return i < 600 ? std::to_string(i - 300) : "n" + std::to_string(10000 + i); }},
        {"byte order", [](int i) { return "k" + std::to_string(100000 + i); }},
        // One name in the middle written with an escape, though the order holds: its bytes are not in the
        // text, so the names before it cannot wait to be looked at until the order breaks.
        {"byte order, one name escaped",
         [](int i) { return i == 1500 ? std::string("k\\u003101500") : "k" + std::to_string(100000 + i); }},
        {"scrambled", [](int i) { return "p" + std::to_string((i * 7919) % 3000); }},
        {"scrambled, escaped", [](int i) { return "p\\u00e9" + std::to_string((i * 7919) % 3000); }},
    };
    for (const order_case& order : orders) {
        for (int repeat_of : {-1, 0, 299, 1234, 2999}) {
            const std::string text = table(3000, order.name, repeat_of);
            members_read read = read_members(text);
            ASSERT_TRUE(read.ok) << order.what << ": " << read.error;
            EXPECT_EQ(read.members, whole_members(text)) << order.what << " " << repeat_of;
            EXPECT_EQ(read.members.size(), 3000u) << order.what << " " << repeat_of;
            EXPECT_EQ(read.restarts, repeat_of < 0 ? 0 : 1) << order.what << " " << repeat_of;
            members_read fields = read_fields(text, record_names);
            EXPECT_EQ(fields.members, whole_fields(text, record_names)) << order.what << " " << repeat_of;
            EXPECT_EQ(fields.restarts, read.restarts) << order.what << " " << repeat_of;
            // Cut before its end, it is refused before any repeat is looked for.
            const std::string cut = text.substr(0, text.size() - 1);
            members_read cut_read = read_members(cut);
            EXPECT_FALSE(cut_read.ok) << order.what << " " << repeat_of;
            EXPECT_EQ(cut_read.error, read_json(cut).error()) << order.what << " " << repeat_of;
            EXPECT_EQ(cut_read.restarts, 0) << order.what << " " << repeat_of;
        }
    }
    // The same name written two ways, and names the server's order would put apart.
    const std::vector<members_case> cases = {
        {R"({"1":1,"2":2,"\u0032":3})", {"1=1", "2=3"}},
        {R"({"-7":1,"0":2,"10":3,"9":4,"a":5,"-7":6})", {"-7=6", "0=2", "10=3", "9=4", "a=5"}},
        {R"({"007":1,"7":2,"a":3,"A":4,"007":5})", {"007=5", "7=2", "a=3", "A=4"}},
    };
    for (const members_case& c : cases) {
        members_read read = read_members(c.text);
        EXPECT_TRUE(read.ok) << c.text << ": " << read.error;
        EXPECT_EQ(read.members, c.members) << c.text;
        EXPECT_EQ(read.restarts, 1) << c.text;
    }
    // Different names in the server's order, though not in byte order, and in byte order though the
    // integers are not in numeric order.
    for (const char* text : {R"({"-2":0,"-1":0,"2":0,"10":0,"2147483647":0,"2147483648":0,"a":0,"b":0})",
                             R"({"10":0,"9":0,"a":0})", R"({"a":0,"b":0,"1":0})"}) {
        members_read read = read_members(text);
        EXPECT_TRUE(read.ok) << text;
        EXPECT_EQ(read.members, whole_members(text)) << text;
        EXPECT_EQ(read.restarts, 0) << text;
    }
}

struct broken_case {
    std::string text;
    // The members handed over before the walk reached the error.
    std::vector<std::string> before;
};

TEST(json_members, reports_garbage_and_truncated_text_with_read_json_message_and_hands_nothing_after_it) {
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    const std::vector<broken_case> cases = {
        {"", {}},
        {"   ", {}},
        {"<html>Bad gateway</html>", {}},
        {"{", {}},
        {R"({"a":1,"b":2,"c":tru,"d":4})", {"a=1", "b=2"}},
        {R"({"a":1,"b":{"c":[1,2}},"d":4})", {"a=1"}},
        {R"({"a":1,"b":,"c":3})", {"a=1"}},
        {R"([1,2,,3])", {"=1", "=2"}},
        {R"({"a":{"x":1},"b":{"x":)", {R"(a={"x":1})"}},
        {R"({"a":1,"b":2)", {"a=1", "b=2"}},
        {"[1,2,", {"=1", "=2"}},
        {R"({"a":1,"b":"xyz)", {}},
        {R"({"a":1,"b":"\ud800"})", {"a=1"}},
        {"{\"a\":1,\"b\":\"\xFF\"}", {}},
        {R"({"a":1,})", {"a=1"}},
        {R"({"a":1} x)", {"a=1"}},
        {"[1] [2]", {"=1"}},
        {R"({"a":1,"b":)" + deep + "}", {"a=1"}},
        {"nul", {}},
        {"nulll", {}},
        {"01", {}},
        {"1 2", {}},
        // Repeats are known only at the end of a whole text: a broken one never gets that far.
        {R"({"a":1,"a":2,"b":tru})", {"a=1", "a=2"}},
        {R"({"a":1,"b":2,"a":3} x)", {"a=1", "b=2", "a=3"}},
        {R"({"b":1,"a":2,"b":"\ud800"})", {"b=1", "a=2"}},
    };
    for (const broken_case& c : cases) {
        members_read read = read_members(c.text);
        EXPECT_FALSE(read.ok) << c.text;
        EXPECT_EQ(read.error, read_json(c.text).error()) << c.text;
        EXPECT_EQ(read.error.rfind("invalid JSON: ", 0), 0u) << c.text << ": " << read.error;
        EXPECT_EQ(read.members, c.before) << c.text;
        EXPECT_EQ(read.restarts, 0) << c.text;
        // The same refusal when only some members are kept, after as many members.
        members_read fields = read_fields(c.text, record_names);
        EXPECT_FALSE(fields.ok) << c.text;
        EXPECT_EQ(fields.error, read.error) << c.text;
        EXPECT_EQ(fields.members.size(), c.before.size()) << c.text;
        EXPECT_EQ(fields.restarts, 0) << c.text;
    }
    // A value not asked for is read and checked all the same.
    for (const char* text : {R"({"a":{"userName":"x","other":tru}})", R"({"a":{"userName":"x","o":[1,}})",
                             R"([{"other":"\q"}])", R"({"a":{"b\q":1}})"}) {
        members_read fields = read_fields(text, record_names);
        EXPECT_FALSE(fields.ok) << text;
        EXPECT_EQ(fields.error, read_json(text).error()) << text;
        EXPECT_TRUE(fields.members.empty()) << text;
    }
}

TEST(json_members, a_top_level_value_that_is_no_object_or_array_is_refused) {
    for (const char* text : {"7", " -2.5 ", "\"x\"", "true", "null", "18446744073709551616"}) {
        members_read read = read_members(text);
        EXPECT_FALSE(read.ok) << text;
        EXPECT_EQ(read.error, "JSON value is not an object or an array") << text;
        EXPECT_TRUE(read.members.empty()) << text;
        EXPECT_EQ(read_fields(text, record_names).error, read.error) << text;
    }
}

TEST(json_members, depth_counts_from_the_top_level_value_as_in_read_json) {
    const std::string text = "[1," + std::string(99, '[') + std::string(99, ']') + "]";
    EXPECT_TRUE(read_members(text, 100).ok);
    EXPECT_TRUE(read_json(text, 100).ok());
    members_read shallow = read_members(text, 99);
    EXPECT_FALSE(shallow.ok);
    EXPECT_EQ(shallow.error, read_json(text, 99).error());
    EXPECT_EQ(shallow.members, std::vector<std::string>{"=1"});
    EXPECT_FALSE(read_members("{}", 0).ok);
    const std::string_view names[] = {"k"};
    const std::string record = R"({"r":{"k":)" + std::string(98, '[') + std::string(98, ']') + "}}";
    EXPECT_TRUE(read_fields(record, names, 100).ok);
    EXPECT_TRUE(read_json(record, 100).ok());
    members_read deep = read_fields(record, names, 99);
    EXPECT_FALSE(deep.ok);
    EXPECT_EQ(deep.error, read_json(record, 99).error());
    // A record is one level down: with room for the top level only, an object or an array there is too
    // deep, a scalar is not.
    for (const char* text : {R"({"a":2,"r":{"k":1}})", R"({"a":2,"r":{}})", R"({"a":2,"r":[1]})"}) {
        members_read one_level = read_fields(text, names, 1);
        EXPECT_FALSE(one_level.ok) << text;
        EXPECT_EQ(one_level.error, read_json(text, 1).error()) << text;
        EXPECT_EQ(one_level.members, std::vector<std::string>{"a: -"}) << text;
    }
    EXPECT_EQ(read_fields(R"({"a":2,"r":"k"})", names, 1).members,
              (std::vector<std::string>{"a: -", "r: -"}));
}

TEST(json_members, the_error_may_be_left_unread) {
    int handed = 0;
    EXPECT_TRUE(read_json_members(R"({"a":1,"b":2})", [&](std::string_view, json_view) { ++handed; }, [] {},
                                  nullptr));
    EXPECT_FALSE(
        read_json_members(R"({"a":1,"b":})", [&](std::string_view, json_view) { ++handed; }, [] {}, nullptr));
    EXPECT_EQ(handed, 3);
}

} // namespace
} // namespace kr
