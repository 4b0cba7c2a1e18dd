#pragma once

#include "platform/json/json_value.h"
#include "server/tree_keys.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kr {

// The values a rule may look at: the data stored now and the data as it would be after the write being
// judged, each at a path. std::nullopt when the value cannot be had (the database could not be read);
// the rule then fails.
class rule_snapshots {
  public:
    virtual ~rule_snapshots() = default;
    virtual std::optional<json_view> stored(const tree_path& path) = 0;
    virtual std::optional<json_view> after_write(const tree_path& path) = 0;
};

// Whether a snapshot's value exists: neither null nor an empty object or array (which the tree does not
// keep).
bool snapshot_exists(json_view value);
// A value's child by key (an array's element by its index); null when there is none.
json_view snapshot_child(json_view value, std::string_view key);

// What a rule is judged with: its location, the keys its "$name" wildcards matched on the way there, the
// values, and the time. auth is always null: a request with the database secret bypasses the rules, and
// every other request is anonymous.
struct rule_context {
    const tree_path* location = nullptr;
    const std::vector<std::pair<std::string, std::string>>* variables = nullptr;
    rule_snapshots* snapshots = nullptr;
    std::int64_t now_ms = 0;
};

// One ".read", ".write" or ".validate" expression of Firebase's rules language, the part of it this
// server knows: literals (strings, numbers, true, false, null, /regex/), auth, now, data, newData, root,
// the $variables of its location, the snapshot methods val(), child(), parent(), hasChild(),
// hasChildren(), exists(), getPriority(), isString(), isNumber(), isBoolean(), the string members
// length, contains(), beginsWith(), endsWith(), replace(), toLowerCase(), toUpperCase(), matches(), the
// operators ! - * / % + < <= > >= == != === !== && || and ?:, and parentheses.
//
// An expression that fails while it is judged (a method of null, a type that does not fit, a regular
// expression over its limits) denies, as Firebase's does.
class rule_expression {
  public:
    struct node;

    // Reads text; nullptr and the error with its offset in text when it is not an expression of the
    // language. variables are the "$name"s of the location; new_data whether newData may be named (not
    // in ".read").
    static std::unique_ptr<rule_expression> read(std::string_view text,
                                                 const std::vector<std::string>& variables, bool new_data,
                                                 std::string& error, std::size_t& offset);
    ~rule_expression();
    rule_expression(const rule_expression&) = delete;
    rule_expression& operator=(const rule_expression&) = delete;

    // Whether the expression is true in that context.
    bool allows(const rule_context& context) const;

  private:
    explicit rule_expression(std::unique_ptr<node> root);
    std::unique_ptr<node> root_;
};

} // namespace kr
