#pragma once

#include "server/tree_keys.h"

#include <string>
#include <vector>

namespace kr {

// An index as a Firebase rules file declares it: ".indexOn": ["userScore"] at a location lets a query
// at that location order its children by that child.
struct index_rule {
    tree_path location;
    tree_path child;
    bool operator==(const index_rule&) const = default;
};

// Reads a rules file in Firebase's format ({"rules": {"skor_kuis": {".indexOn": ["userScore"]}}}) for
// its indexes; "" when it is valid, otherwise what is wrong with it and where. ".read", ".write" and
// ".validate" are read by security_rules; locations under a "$name" wildcard are not indexed.
std::string read_index_rules(std::string text, std::vector<index_rule>& out);

// server/rules.json, built into the program: userScore indexed in every table of the game, and the
// default security rules of a classroom server.
const char* packaged_rules();

} // namespace kr
