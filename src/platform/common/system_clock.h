#pragma once
// The game's clock on a real machine.
//
// - Now() counts 100-ns ticks since 0001-01-01T00:00:00 UTC (the .NET DateTime count): the
//   Unix epoch is kUnixEpochTicks.
// - The wall clock is read once, when the clock is made; from then on Now() moves with the
//   boot-time clock (monotonic, and it keeps counting while the machine sleeps). Setting the
//   wall clock while the game runs changes nothing; across restarts the count continues from
//   the wall clock.
// - Never goes backwards within one SystemClock.
#include <cstdint>
#include <functional>

#include "engine/clock.h"

namespace platform {

inline constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// Nanoseconds since the Unix epoch to ticks, rounding towards the past.
int64_t TicksFromUnixNanos(int64_t unix_ns);
// Ticks to nanoseconds since the Unix epoch (saturating at the int64 range).
int64_t UnixNanosFromTicks(int64_t ticks);

class SystemClock final : public engine::Clock {
public:
    // Where the two readings come from, in nanoseconds: the wall clock since the Unix epoch
    // and the boot-time clock since boot. Tests pass their own.
    struct Sources {
        std::function<int64_t()> wall_ns;
        std::function<int64_t()> boot_ns;
    };
    static Sources MachineSources();

    SystemClock();
    explicit SystemClock(Sources sources);

    int64_t Now() override;

private:
    Sources sources_;
    int64_t anchor_ticks_;
    int64_t boot_at_anchor_ns_;
    int64_t last_ = 0;
};

} // namespace platform
