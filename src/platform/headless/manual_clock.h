#pragma once
// A clock that tests move by hand: Now() returns the value set, nothing else moves it.
#include <cmath>
#include <cstdint>

#include "engine/clock.h"
#include "platform/common/system_clock.h"

namespace platform {

class ManualClock final : public engine::Clock {
public:
    // Starts at the Unix epoch unless told otherwise.
    explicit ManualClock(int64_t ticks = kUnixEpochTicks) : now_(ticks) {}

    int64_t Now() override { return now_; }
    void Set(int64_t ticks) { now_ = ticks; }
    // Negative seconds move it back, as a player setting the device clock back would.
    void Advance(double seconds) {
        now_ += static_cast<int64_t>(std::llround(seconds * static_cast<double>(engine::kTicksPerSecond)));
    }
    void AdvanceTicks(int64_t ticks) { now_ += ticks; }

private:
    int64_t now_;
};

} // namespace platform
