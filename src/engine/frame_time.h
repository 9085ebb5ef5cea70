#pragma once
// The world's two clocks and the frame counter, stepped once at the start of every frame.
//
// - unscaledDeltaTime: the real frame time, capped at maximumDeltaTime (a stall or a
//   debugger stop is not made up); a negative or NaN frame time counts as 0.
// - deltaTime: that times timeScale; 0 while the game is paused.
// - time / unscaledTime: the sums of the two, in double so that hours of play keep
//   millisecond waits exact.
#include <algorithm>
#include <cstdint>

namespace engine {

struct FrameTime {
    double time = 0, unscaledTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0;

    void Advance(float realDeltaSeconds, float maximumDeltaTime) {
        ++frameCount;
        if (!(realDeltaSeconds >= 0)) realDeltaSeconds = 0;  // also catches NaN
        unscaledDeltaTime = std::min(realDeltaSeconds, maximumDeltaTime);
        deltaTime = unscaledDeltaTime * timeScale;
        time += deltaTime;
        unscaledTime += unscaledDeltaTime;
    }
};

} // namespace engine
