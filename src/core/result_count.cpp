/*
 * Plays the result figures as a timed animation in two phases. OnEnable saves the final texts and
 * numbers, Update advances the count, and Arrive ends it, whether time ran out, a press came or
 * Skip was called. counting_ marks the first phase; a bestAge_ of 0 or more marks the second, the
 * record line's pop and shine.
 */
#include "core/result_count.h"

#include "core/game_manager.h"
#include "core/player.h"
#include "sound/sound_manager.h"

#include <cmath>
#include <numbers>

using namespace engine;

namespace {
constexpr float kTickEvery = 0.07f;  // seconds between two ticks of the count
constexpr float kPopSeconds = 0.35f, kPopPeak = 1.35f;
constexpr float kShinePeriod = 1.2f;
constexpr Color kShine{1, 0.78f, 0.32f, 1};

// Fast at first, easing into the final figure.
float EaseOut(float k) {
    // Halfway through the time, 1 - 0.5 * 0.5 * 0.5 = 0.875 of the figure already shows.
    k = Clamp(k, 0, 1);
    return 1 - (1 - k) * (1 - k) * (1 - k);
}
} // namespace

void ResultCount::OnEnable() {
    // Both phases are reset before the reference check, so a panel lacking its texts stays idle in
    // Update.
    counting_ = false;
    bestAge_ = -1;
    if (!gameManager || !distanceText || !goldText) return;
    // The credit has written the figures; the count ends on exactly these texts.
    distanceFinal_ = distanceText->text;
    goldFinal_ = goldText->text;
    distance_ = gameManager->distance;
    gold_ = player ? player->sumOfGoldThisRound : 0;
    best_ = bestRecordText && bestRecordText->enabled();
    if (best_) {
        bestColor_ = bestRecordText->color;
        bestRecordText->transform().localScale = {0, 0, 1};
    }
    t_ = 0;
    // Starts a full interval in, so the first counting frame ticks at once.
    sinceTick_ = kTickEvery;
    heldBefore_ = world().input().pointerHeld;
    // A duration of zero or less skips the count, which also keeps Update from dividing by it.
    counting_ = countSeconds > 0;
    if (counting_) Show(0);
    else Arrive();
}

void ResultCount::Show(float k) {
    const float e = EaseOut(k);
    // Rounds down so the count does not run ahead: 250 at 0.875 is 218.75 and shows 218.
    distanceText->text = FormatWhole(std::floor(distance_ * e)) + "m";
    goldText->text = FormatWhole(std::floor(gold_ * e));
}

void ResultCount::Skip() {
    if (counting_) Arrive();
}

void ResultCount::Arrive() {
    counting_ = false;
    distanceText->text = distanceFinal_;
    goldText->text = goldFinal_;
    if (best_) {
        bestAge_ = 0;
        if (auto* s = Sound()) s->BestRecordSound();
    }
}

void ResultCount::Update() {
    const float dt = world().unscaledDeltaTime();
    const InputState& in = world().input();
    const bool press = (in.pointerHeld && !heldBefore_) || in.confirmDown;
    heldBefore_ = in.pointerHeld;
    if (counting_) {
        if (press) {
            Arrive();
        } else {
            t_ += dt;
            sinceTick_ += dt;
            if (t_ >= countSeconds) {
                Arrive();
            } else {
                Show(t_ / countSeconds);
                if (sinceTick_ >= kTickEvery) {
                    sinceTick_ = 0;
                    if (auto* s = Sound()) s->CountTickSound();
                }
            }
        }
    }
    // Not an else of the count: the pop begins in the same frame the count arrives.
    if (best_ && bestAge_ >= 0 && bestRecordText) {
        bestAge_ += dt;
        // Pop: up past full size, then back to it.
        const float k = bestAge_ / kPopSeconds;
        float scale = 1;
        // Grows to 1.35 by 0.21 seconds, then shrinks to 1 by 0.35.
        if (k < 0.6f) scale = kPopPeak * (k / 0.6f);
        else if (k < 1) scale = kPopPeak + (1 - kPopPeak) * ((k - 0.6f) / 0.4f);
        bestRecordText->transform().localScale = {scale, scale, 1};
        // Shine: a slow swing towards gold and back; no flash.
        const float s = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * bestAge_ / kShinePeriod);
        // The blend is 0 at the start and 1 after 0.6 seconds; alpha keeps its own value.
        bestRecordText->color = {bestColor_.r + (kShine.r - bestColor_.r) * s, bestColor_.g + (kShine.g - bestColor_.g) * s,
                                 bestColor_.b + (kShine.b - bestColor_.b) * s, bestColor_.a};
    }
}
