#pragma once

#include "platform/json/json_value.h"
#include "server/tree_keys.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kr {

class rule_expression;
struct write_part;

// The JSON of the value stored at a path ("null" when there is none); std::nullopt when it cannot be read.
using stored_reader = std::function<std::optional<std::string>(const tree_path&)>;

// The ".read", ".write" and ".validate" rules of a rules file in Firebase's format, judged as Firebase
// judges them for an anonymous client:
// - a read of a path is allowed when a ".read" at that path or above it is true; one at a path below does
//   not help, and nothing below can take back what is granted above;
// - a write likewise by ".write" at or above each path it writes; and then every ".validate" at the
//   written paths, above them and at every node below them that the write gives a value must be true
//   of the data as it would be after the write (".validate" does not cascade; deleting skips it);
// - a key matches a child rule of its name, otherwise the "$name" rule beside it, which gives $name the
//   key in the expressions below.
// A rules file without a rule for a path denies it, as Firebase does.
class security_rules {
  public:
    // The rules of a rules file's text ("//" and "/* */" comments allowed); nullptr and an error naming
    // the line and column when the text is not a rules file or an expression is not of the language (see
    // rule_expression.h).
    static std::unique_ptr<security_rules> read(std::string_view text, std::string& error);
    ~security_rules();
    security_rules(const security_rules&) = delete;
    security_rules& operator=(const security_rules&) = delete;

    bool can_read(const tree_path& path, const stored_reader& stored, std::int64_t now_ms) const;
    // Whether the parts may be written together (all or none); values as checked by check_data().
    bool can_write(const std::vector<write_part>& parts, const stored_reader& stored,
                   std::int64_t now_ms) const;

    struct rule_node;

  private:
    explicit security_rules(std::unique_ptr<rule_node> root);
    std::unique_ptr<rule_node> root_;
};

} // namespace kr
