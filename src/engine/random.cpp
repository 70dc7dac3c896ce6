/*
 * Draws integers and floats from a single generator shared by the whole process. Both Range
 * overloads advance the same state, so a replay needs the same calls in the same order, not just
 * the same seed.
 */
#include "engine/random.h"

namespace dw {

namespace {
// xoshiro256** seeded through splitmix64: small, fast and the same on every platform,
// unlike the standard distributions.
struct Generator {
    uint64_t s[4];
    void Seed(uint64_t seed) {
        for (auto& word : s) {
            // The seed moves on for each word, so the four words differ and even seed 0 cannot
            // give the all-zero state, which would yield zeros forever.
            uint64_t z = (seed += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
    }
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t Next() {
        const uint64_t result = Rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 45);
        return result;
    }
};

Generator& G() {
    static Generator g = [] {
        Generator gen{};
        gen.Seed(0x5EED);
        return gen;
    }();
    return g;
}
}  // namespace

void Random::InitState(uint64_t seed) {
    G().Seed(seed);
}

int Random::Range(int min, int max) {
    // An empty range returns without a draw and leaves the sequence where it was.
    if (max <= min) return min;
    // Widened first because the span can exceed an int: INT_MIN to INT_MAX gives 4294967295.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do {
        r = G().Next();
    } while (r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float max) {
    // The top 53 bits fill a double exactly, giving a unit in [0, 1); narrowing to float can still
    // round up to max.
    const double unit = static_cast<double>(G().Next() >> 11) / static_cast<double>(1ull << 53);
    return static_cast<float>(min + (max - min) * unit);
}

}  // namespace dw
