#include "server/tree_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kr {
namespace {

TEST(tree_keys, integer_keys_are_plain_32_bit_numbers) {
    const std::vector<std::pair<std::string, std::optional<std::int32_t>>> cases = {
        {"0", 0},
        {"7", 7},
        {"-7", -7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"007", {}},
        {"-0", {}},
        {"+1", {}},
        {"", {}},
        {"-", {}},
        {"1a", {}},
        {" 1", {}},
        {"99999999999", {}},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(integer_key(key), expected) << key;
    }
}

TEST(tree_keys, encoded_order_is_member_order_and_paths_prefix_their_subtrees) {
    const std::vector<std::string> in_order = {"-2147483648", "-1", "0",   "2",       "10",
                                               "2147483647",  "-0", "007", "A",       "a",
                                               "a b",         "ab", "b",   "\xC3\xA9"};
    std::vector<std::string> encoded;
    for (const std::string& key : in_order) {
        encoded.push_back(encode_path({key}));
    }
    EXPECT_TRUE(std::is_sorted(encoded.begin(), encoded.end()));

    // Everything below "a" lies in [a, a + 0x03), and "ab" and "a b" do not.
    std::string a = encode_path({"a"});
    std::string end = a + after_subtree;
    for (const tree_path& below : std::vector<tree_path>{{"a", "0"}, {"a", "x", "y"}, {"a", "-5"}}) {
        std::string e = encode_path(below);
        EXPECT_TRUE(e >= a && e < end);
    }
    for (const tree_path& outside : std::vector<tree_path>{{"ab"}, {"a b"}, {"b"}, {"A", "a"}}) {
        std::string e = encode_path(outside);
        EXPECT_FALSE(e >= a && e < end);
    }

    std::string path = encode_path({"skor", "12", "Budi"});
    std::string_view rest = path;
    std::vector<std::string> decoded;
    std::string_view key;
    while (take_encoded_key(rest, key)) {
        std::string text;
        append_decoded_key(text, key);
        decoded.push_back(text);
    }
    EXPECT_EQ(decoded, (std::vector<std::string>{"skor", "12", "Budi"}));
}

TEST(tree_keys, overlapping_paths_are_found_however_far_apart_the_update_names_them) {
    using pair = std::pair<std::size_t, std::size_t>;
    struct example {
        std::vector<tree_path> paths;
        std::optional<pair> overlap;
    };
    const std::vector<example> examples = {
        {{}, std::nullopt},
        {{{"a"}}, std::nullopt},
        {{{"a", "b"}, {"a", "c"}, {"ab"}, {"b", "a"}}, std::nullopt},
        {{{"a", "b"}, {"a"}}, pair{0, 1}},
        {{{"x"}, {"a", "b"}}, std::nullopt},
        {{{"x"}, {"x"}}, pair{0, 1}},
        // As text "a!" sorts between "a" and "a/z"; key by key it does not.
        {{{"a"}, {"a!"}, {"c"}, {"a", "z"}}, pair{0, 3}},
        {{{"m", "1"}, {"k"}, {"m", "1", "2", "3"}, {"m", "10"}}, pair{0, 2}},
    };
    for (const example& e : examples) {
        std::vector<const tree_path*> paths;
        for (const tree_path& p : e.paths) {
            paths.push_back(&p);
        }
        EXPECT_EQ(overlapping_paths(paths), e.overlap) << e.paths.size() << " paths";
    }

    // Many paths with none overlapping, and one more below the first at the end.
    std::vector<tree_path> many;
    for (int i = 0; i < 20000; ++i) {
        many.push_back({"skor", std::to_string(i)});
    }
    many.push_back({"skor", "0", "userScore"});
    std::vector<const tree_path*> paths;
    for (const tree_path& p : many) {
        paths.push_back(&p);
    }
    EXPECT_EQ(overlapping_paths(paths), (pair{0, 20000}));
    paths.pop_back();
    EXPECT_EQ(overlapping_paths(paths), std::nullopt);
}

} // namespace
} // namespace kr
