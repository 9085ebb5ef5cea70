#pragma once
// The pilot's own dice (SplitMix64): its slips must not draw from the world's random source,
// or a pilot that hesitates would change where the soldiers spawn.
#include <cstdint>

namespace scene::pilot {

class Dice {
public:
    explicit Dice(uint64_t seed = 0) : state_(seed ^ 0x9E3779B97F4A7C15ull) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    uint64_t state_;
};

} // namespace scene::pilot
