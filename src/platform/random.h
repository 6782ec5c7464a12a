#pragma once
// The seeded random source of a run: the same seed gives the same draws on every machine.

#include <cstdint>

namespace sawline {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is
    // empty or reversed.
    int range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive] (either order).
    float range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    float value();

    std::uint64_t next();

  private:
    std::uint64_t s_[4];
};

}  // namespace sawline
