#pragma once

#include <cstdint>
#include <string>

namespace kr {

// A score record: one per player name and game.
class User {
  public:
    // Takes the current player: the shared name and score of the save in progress
    // (simpan_skor::playerName and simpan_skor::playerScore).
    User();

    std::string userName;
    std::int32_t userScore = 0;

    // The form the server stores: {"userName":"Budi","userScore":120}, compact, in this order.
    std::string json() const;
};

} // namespace kr
