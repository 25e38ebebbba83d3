/*
 * Produces a repeatable stream of 64-bit numbers with xoshiro256** and derives integers and floats
 * from it. SetSeed fills the four state words and each draw advances them through Next, so the
 * order and number of draws shape later results.
 */
#include "Platform/Core/Random.h"

namespace Platform {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::SetSeed(uint64_t seed) {
    uint64_t x = seed;
    // SplitMix spreads the seed over the four words, so even seed 0 avoids the all-zero state,
    // which Next could never leave.
    for (uint64_t& s : m_State) s = SplitMix(x);
}

uint64_t Random::Next() {
    // xoshiro256**
    uint64_t result = Rotl(m_State[1] * 5, 7) * 9;
    uint64_t t = m_State[1] << 17;
    m_State[2] ^= m_State[0];
    m_State[3] ^= m_State[1];
    m_State[1] ^= m_State[2];
    m_State[0] ^= m_State[3];
    m_State[2] ^= t;
    m_State[3] = Rotl(m_State[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For span 6 the limit is UINT64_MAX - 3: the top 4 values are redrawn and the rest divide
    // evenly by 6.
    uint64_t r;
    do r = Next();
    while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

// Dividing the top 24 bits by 2^24 - 1 lets both 0 and 1 come out.
float Random::Value() { return static_cast<float>(static_cast<double>(Next() >> 40) / static_cast<double>((1ull << 24) - 1)); }

float Random::Range(float minInclusive, float maxInclusive) { return minInclusive + (maxInclusive - minInclusive) * Value(); }

}  // namespace Platform
