#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <string>

namespace kr {

// Names for POST as Firebase makes them: 20 characters of "-0-9A-Z_a-z" (in that, ASCII, order), the
// first 8 the time in milliseconds and the last 12 random. Names made in one millisecond take the
// previous random part plus one, so every name is unique and names sort in the order they were made.
class push_id_source {
  public:
    push_id_source();
    std::string next(std::int64_t now_ms);

  private:
    std::mutex mutex_;
    std::mt19937_64 random_;
    std::int64_t last_time_ = -1;
    int last_random_[12] = {};
};

} // namespace kr
