#pragma once
// The one seedable random source of a world. Every draw of the game goes through it, so a
// seed reproduces a whole run.
// - Range(float a, float b): uniform in [a, b], both ends included.
// - Range(int a, int b): a..b-1; a when a == b; for b < a, b+1..a.
// - value(): uniform in [0, 1], both ends included.
#include <cstdint>

namespace engine {

class RandomSource {
public:
    explicit RandomSource(uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    float Value();
    float Range(float a, float b);
    int Range(int a, int b);
    // Draws an index in [0, n) without bias; n > 0.
    uint32_t Below(uint32_t n);

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

} // namespace engine
