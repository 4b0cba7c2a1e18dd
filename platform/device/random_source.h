#pragma once

#include <cstdint>
#include <random>

namespace kr {

// The one uniform generator that every question generator draws from.
class random_source {
  public:
    explicit random_source(std::uint64_t seed) : engine_(seed) {}

    // A float drawn uniformly from the closed range [a, b]; both ends can occur.
    float uniform_closed(float a, float b);
    // An integer drawn uniformly from a to b - 1; b never occurs (a when b <= a).
    std::int32_t uniform_int(std::int32_t a, std::int32_t b);

    void reseed(std::uint64_t seed) { engine_.seed(seed); }
    static std::uint64_t seed_from_clock();

  private:
    std::mt19937_64 engine_;
};

} // namespace kr
