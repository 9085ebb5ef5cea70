#include "core/title_hint.h"

#include <cmath>
#include <numbers>

using namespace engine;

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
    // Between 55 % and full, once every 1.6 s: alive, never blinking.
    if (hint) hint->color.a = 0.775f + 0.225f * std::cos(2 * std::numbers::pi_v<float> * t_ / 1.6f);
    if (press && closeButton) closeButton->Click();
}
