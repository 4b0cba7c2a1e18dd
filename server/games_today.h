#pragma once

#include "server/tree_store.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kr {

// The class's games played today, for the scoreboard page: the records written under a game table (a
// top-level key starting with "skor_") since local midnight, as this server committed them since it
// started. A record is one key of such a table; a write that sets it (not one that removes it) counts
// once, however many of its children it sets. A save that does not beat the player's best writes
// nothing, so it does not count.
class games_today {
  public:
    // On the store's writer thread, with each commit.
    void count(const std::vector<committed_write>& writes);
    // {"tanggal":"YYYY-MM-DD","jumlah":N} for today.
    std::string answer();

  private:
    void roll_to_today();
    std::mutex mutex_;
    std::string day_;
    std::int64_t count_ = 0;
};

} // namespace kr
