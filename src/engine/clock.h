#pragma once
// A clock for "time spent away" that moving the device clock while the game runs cannot fool.
//
// - Now() is in 100-ns ticks since 0001-01-01T00:00:00 UTC (the count a save stamp stores as
//   decimal text).
// - Within one process the ticks advance with a monotonic boot-time clock from an anchor
//   read once at start; across restarts they continue from the wall clock.
#include <cstdint>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t Now() = 0;
};

inline constexpr int64_t kTicksPerSecond = 10'000'000;

} // namespace engine
