#pragma once

#include "server/rest_query.h"
#include "server/tree_keys.h"

#include <string>
#include <string_view>

namespace kr {

// Where a REST request points: the keys of the path, or the error to answer.
struct rest_target {
    tree_path path;
    rest_query query;
    int status = 200;
    std::string error;
    bool ok() const { return status == 200; }
};

// Reads a request target as sent ("/scores/Budi%20S.json?print=pretty"): the path must end in ".json";
// the query after "?" is read by parse_rest_query().
// Each segment is percent-decoded once, "+" read as a blank, as Firebase does; empty segments (and so a
// "/" before ".json") are skipped. Every key must be valid UTF-8 and follow valid_key(); the path may be
// at most max_path_bytes long and max_path_depth deep.
rest_target parse_rest_target(std::string_view target);

} // namespace kr
