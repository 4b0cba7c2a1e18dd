#pragma once

#include "platform/json/name_hash.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// Tells whether the names of an object are all different, taking them one at a time. While they ascend in
// the order the score server and Firebase give an object's members (names that are 32-bit integers first,
// in numeric order, then the others in byte order), each is compared with the one before only, and only
// its place in the text is kept. Once they do not, every name is hashed, those before from their places,
// and the hashes are looked through at the end. A hash found twice (63 of its 64 bits) most likely means a
// name found twice; rarely two different names, which the caller then tells apart the exact way.
class distinct_names {
  public:
    // The text the names are read from, which stays in place until all_different.
    explicit distinct_names(std::string_view text);
    // Takes the next name; `lasting` tells whether it lies in the text, or elsewhere, where its bytes stay
    // only until the next name.
    void note(std::string_view name, bool lasting) {
        if (hashed_) {
            entries_.push_back(hash_(name));
        } else if (lasting) {
            entries_.push_back(place_of(name));
        } else {
            hash_all();
            entries_.push_back(hash_(name));
        }
        if (in_order_) {
            follow_order(name, lasting);
        }
    }
    // After the last name: false when some name may stand twice.
    bool all_different();

  private:
    // A name in the text as its offset (the low 32 bits) and its length.
    std::uint64_t place_of(std::string_view name) const {
        return (std::uint64_t{name.size()} << 32) | static_cast<std::uint32_t>(name.data() - text_.data());
    }
    // Turns the places kept so far into hashes; the names that follow are hashed as they come.
    void hash_all();
    void follow_order(std::string_view name, bool lasting);
    bool comes_after_previous(std::string_view name, std::optional<std::int32_t> number) const;
    void keep_as_previous(std::string_view name, bool lasting, std::optional<std::int32_t> number);

    std::string_view text_;
    bool in_order_ = true;
    // Whether entries_ holds hashes rather than places; never while the names are in order, unless a name
    // outside the text came.
    bool hashed_ = false;
    std::string_view previous_;
    std::string previous_copy_;
    std::optional<std::int32_t> previous_number_;
    name_hash hash_;
    std::vector<std::uint64_t> entries_;
};

} // namespace kr
