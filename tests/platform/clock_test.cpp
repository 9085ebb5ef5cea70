#include <time.h>

#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/common/system_clock.h"
#include "platform/headless/manual_clock.h"

namespace {

using platform::kUnixEpochTicks;
using platform::SystemClock;
using platform::TicksFromUnixNanos;
using platform::UnixNanosFromTicks;

struct TickCase {
    int64_t unix_ns;
    int64_t ticks;
};

TEST(Ticks, CountFromYearOneLikeDateTimeTicks) {
    const TickCase cases[] = {
        {0, 621'355'968'000'000'000},
        {99, kUnixEpochTicks},       // under one tick rounds to the past
        {100, kUnixEpochTicks + 1},
        {-1, kUnixEpochTicks - 1},   // before 1970 also rounds to the past
        {946'684'800'000'000'000, 630'822'816'000'000'000}, // 2000-01-01T00:00:00Z
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TicksFromUnixNanos(c.unix_ns), c.ticks) << c.unix_ns;
    }
    for (int64_t ns : {int64_t{0}, int64_t{-100}, int64_t{1'700'000'000'123'456'700}}) {
        EXPECT_EQ(UnixNanosFromTicks(TicksFromUnixNanos(ns)), ns);
    }
}

// A machine whose two clocks the test moves by hand.
struct FakeMachine {
    int64_t wall_ns = 1'700'000'000'000'000'000;
    int64_t boot_ns = 5'000'000'000;
    int wall_reads = 0;

    SystemClock::Sources Sources() {
        return {[this] {
                    ++wall_reads;
                    return wall_ns;
                },
                [this] { return boot_ns; }};
    }
};

TEST(SystemClock, MovingTheWallClockChangesNothingWhileBootTimeAdvancesIt) {
    FakeMachine m;
    SystemClock clock(m.Sources());
    const int64_t start = clock.Now();
    EXPECT_EQ(start, TicksFromUnixNanos(m.wall_ns));

    m.wall_ns -= 86'400'000'000'000; // the player sets the clock a day back
    EXPECT_EQ(clock.Now(), start);
    m.wall_ns += 7 * 86'400'000'000'000; // then a week ahead
    m.boot_ns += 90'000'000'000;         // while 90 s pass, asleep or not
    EXPECT_EQ(clock.Now(), start + 90 * engine::kTicksPerSecond);
    EXPECT_EQ(m.wall_reads, 1);
}

TEST(SystemClock, OnThisMachineStartsAtTheWallClockAndNeverGoesBack) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const int64_t wall = TicksFromUnixNanos(int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec);
    SystemClock clock;
    const int64_t a = clock.Now();
    const int64_t b = clock.Now();
    EXPECT_LE(a, b);
    // Loose bound: only catches a wrong epoch or unit, not scheduling delays.
    EXPECT_LT(std::llabs(a - wall), 60 * engine::kTicksPerSecond);
}

TEST(ManualClock, MovesOnlyWhenTold) {
    platform::ManualClock clock;
    EXPECT_EQ(clock.Now(), kUnixEpochTicks);
    clock.Advance(1.5);
    EXPECT_EQ(clock.Now(), kUnixEpochTicks + 15'000'000);
    clock.Advance(-2.0);
    EXPECT_EQ(clock.Now(), kUnixEpochTicks - 5'000'000);
    clock.Set(42);
    clock.AdvanceTicks(1);
    EXPECT_EQ(clock.Now(), 43);
}

} // namespace
