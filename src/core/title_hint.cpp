#include "core/title_hint.h"

#include <cmath>
#include <numbers>

using namespace engine;

namespace {
constexpr float kHintSteps = 30;  // alpha steps a second
}

void TitleHint::OnEnable() {
    heldBefore_ = world().input().pointerHeld;
    t_ = 0;
}

void TitleHint::Update() {
    const bool waiting = !title || title->enabled();
    const InputState& in = world().input();
    const bool press = (in.pointerHeld && !heldBefore_) || in.confirmDown;
    heldBefore_ = in.pointerHeld;
    if (!waiting) return;  // closing: the fade has the hint now
    t_ += world().unscaledDeltaTime();
    // Between 55 % and full, once every 1.6 s: alive, never blinking. It steps 30 times a
    // second (steps of at most 3 % of alpha, which the eye takes for a glide), so a title left
    // alone redraws its line half as often as the display refreshes.
    const float stepped = std::floor(t_ * kHintSteps) / kHintSteps;
    if (hint) hint->color.a = 0.775f + 0.225f * std::cos(2 * std::numbers::pi_v<float> * stepped / 1.6f);
    if (press && closeButton) closeButton->Click();
}
