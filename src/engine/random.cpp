#include "engine/random.h"

namespace engine {

// PCG32 (O'Neill): small state, good statistics, identical on every platform.
void RandomSource::Seed(uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += seed ^ 0x853c49e6748fea9bULL;
    NextU32();
}

uint32_t RandomSource::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

float RandomSource::Value() {
    // 24 bits over 2^24 - 1 steps reach both 0 and 1 exactly.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float RandomSource::Range(float a, float b) {
    float v = a + (b - a) * Value();
    // Guard the far end against rounding past it.
    if (a <= b) return v < a ? a : (v > b ? b : v);
    return v < b ? b : (v > a ? a : v);
}

uint32_t RandomSource::Below(uint32_t n) {
    uint32_t threshold = (0u - n) % n;
    for (;;) {
        uint32_t r = NextU32();
        if (r >= threshold) return r % n;
    }
}

int RandomSource::Range(int a, int b) {
    if (a == b) return a;
    if (a < b) return a + static_cast<int>(Below(static_cast<uint32_t>(b - a)));
    return b + 1 + static_cast<int>(Below(static_cast<uint32_t>(a - b)));
}

} // namespace engine
