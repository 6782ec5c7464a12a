/*
 * Expands one seed into four state words that next() advances; value() and both range() overloads
 * draw from that shared state, so the order of calls decides what each gets.
 */
#include "platform/random.h"

#include <algorithm>

namespace sawline {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must stay within 1 to 63, since shifting by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::reseed(std::uint64_t seed) {
    // Each pass advances seed, and splitmix maps distinct inputs to distinct outputs, so the words
    // cannot all be zero, a state next() would never leave.
    for (auto& s : s_)
        s = splitmix(seed);
}

// xoshiro256** : small, fast and the same everywhere.
std::uint64_t Random::next() {
    std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                    static_cast<std::int64_t>(minInclusive));
    // Rejection sampling keeps the draw unbiased.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // A span of 10 redraws the top 6 values, leaving a multiple of 10.
    std::uint64_t r;
    do {
        r = next();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(r % span));
}

float Random::value() {
    // 24 random bits over [0, 2^24] inclusive of both ends.
    std::uint64_t r = next() % ((1u << 24) + 1);
    return static_cast<float>(r) / static_cast<float>(1u << 24);
}

float Random::range(float a, float b) {
    if (a > b) std::swap(a, b);
    float v = a + (b - a) * value();
    // Rounding can carry the sum past b; the swap keeps the clamp's bounds ordered.
    return std::clamp(v, a, b);
}

}  // namespace sawline
