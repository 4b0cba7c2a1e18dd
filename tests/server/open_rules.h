#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace kr::testing {

// Rules that let anyone read and write anything, with userScore indexed in every game table as in the
// packaged rules: for the tests of the REST interface that are not about the security rules.
inline const std::string open_rules_file = std::string(KR_SOURCE_DIR) + "/tests/server/open_rules.json";

inline std::string open_rules_text() {
    std::ifstream in(open_rules_file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace kr::testing
