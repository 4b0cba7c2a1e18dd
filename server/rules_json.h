#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kr {

// Where something stands in a rules file: 1-based line and column (in bytes).
struct text_place {
    int line = 1;
    int column = 1;
};

// A rules file as Firebase reads it: JSON in which "//" and "/* */" comments may stand wherever blanks
// may, kept with the place of every value and key so that an error can name it.
struct rules_json {
    enum class kind { null, boolean, number, string, array, object };
    struct member;

    kind type = kind::null;
    text_place place;
    bool boolean = false;
    // A string's value, or a number as written.
    std::string text;
    std::vector<rules_json> items;
    std::vector<member> members;
};

struct rules_json::member {
    std::string key;
    text_place place;
    rules_json value;
};

// Reads text into out; "" when it is valid, otherwise "line L, column C: what is wrong".
std::string read_rules_json(std::string_view text, rules_json& out);

// "line L, column C: message".
std::string at_place(text_place place, std::string_view message);

} // namespace kr
