#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// Tells whether the names of an object are all different, taking them one at a time. While they ascend in
// the order the score server and Firebase give an object's members (names that are 32-bit integers first,
// in numeric order, then the others in byte order), each is compared with the one before only. Once they
// do not, the names' hashes, kept as they came, are looked through at the end. A hash found twice (63 of
// its 64 bits) most likely means a name found twice; rarely two different names, which the caller then
// tells apart the exact way.
class distinct_names {
  public:
    explicit distinct_names(std::size_t text_size);
    // Takes the next name; `lasting` tells whether its bytes stay where they are until the next name.
    void note(std::string_view name, bool lasting);
    // After the last name: false when some name may stand twice.
    bool all_different();

  private:
    bool comes_after_previous(std::string_view name, std::optional<std::int32_t> number) const;
    void keep_as_previous(std::string_view name, bool lasting, std::optional<std::int32_t> number);

    bool in_order_ = true;
    std::string_view previous_;
    std::string previous_copy_;
    std::optional<std::int32_t> previous_number_;
    std::vector<std::uint64_t> hashes_;
};

} // namespace kr
