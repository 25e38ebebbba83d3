#pragma once
// A seedable random source. Its own generator (not the standard distributions, whose output
// differs between library versions), so a seed gives the same race on every machine.

#include <cstdint>

namespace Platform {

class Random {
public:
    explicit Random(uint64_t seed = 1) { SetSeed(seed); }

    /// Restarts the sequence from `seed`.
    void SetSeed(uint64_t seed);

    /// Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Uniform real in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// Uniform real in [0, 1].
    float Value();
    /// The next raw 64 bits.
    uint64_t Next();

private:
    uint64_t m_State[4];
};

}  // namespace Platform
