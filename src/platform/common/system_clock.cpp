/*
 * Converts between Unix nanoseconds and 100 ns ticks, and runs a clock that reads wall time once,
 * at construction, then advances by boot time alone, so later wall clock changes do not move it.
 */
#include "platform/common/system_clock.h"

#include <time.h>

#include <limits>
#include <utility>

namespace platform {

namespace {

constexpr int64_t kNanosPerTick = 100;

int64_t ReadNs(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Rounds down where C++ division truncates toward zero: -150 ns gives tick -2, not -1.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

} // namespace

int64_t TicksFromUnixNanos(int64_t unix_ns) {
    return kUnixEpochTicks + FloorDiv(unix_ns, kNanosPerTick);
}

int64_t UnixNanosFromTicks(int64_t ticks) {
    const int64_t since_epoch = ticks - kUnixEpochTicks; // no overflow: ticks >= 0 in practice
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / kNanosPerTick;
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min() / kNanosPerTick;
    // Clamps before multiplying, since int64 nanoseconds reach only about 292 years either side of
    // 1970.
    if (since_epoch > kMax) return std::numeric_limits<int64_t>::max();
    if (since_epoch < kMin) return std::numeric_limits<int64_t>::min();
    return since_epoch * kNanosPerTick;
}

// CLOCK_BOOTTIME also counts time spent suspended, which CLOCK_MONOTONIC leaves out on Linux.
SystemClock::Sources SystemClock::MachineSources() {
    return {[] { return ReadNs(CLOCK_REALTIME); }, [] { return ReadNs(CLOCK_BOOTTIME); }};
}

SystemClock::SystemClock() : SystemClock(MachineSources()) {}

SystemClock::SystemClock(Sources sources) : sources_(std::move(sources)) {
    boot_at_anchor_ns_ = sources_.boot_ns();
    anchor_ticks_ = TicksFromUnixNanos(sources_.wall_ns());
    last_ = anchor_ticks_;
}

int64_t SystemClock::Now() {
    const int64_t elapsed_ns = sources_.boot_ns() - boot_at_anchor_ns_;
    const int64_t now = anchor_ticks_ + FloorDiv(elapsed_ns, kNanosPerTick);
    // If the boot source steps back, the previous result is repeated.
    if (now > last_) last_ = now;
    return last_;
}

} // namespace platform
