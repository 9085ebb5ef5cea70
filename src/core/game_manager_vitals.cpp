// What changes the maggot's numbers during a run besides the drain: damage and its
// feedback, experience and level-ups, the puff, the start boost and the mother-maggot boost.
#include "core/game_manager.h"

#include "data/data_manager.h"
#include "data/settings.h"
#include "mutations/card_manager.h"
#include "rewards/tutorial_manager.h"
#include "sound/sound_manager.h"

#include <algorithm>
#include <cmath>

using namespace engine;

void GameManager::TakeDamage(float damage) {
    if ((cardManager_ && cardManager_->rottenMaggotInvincibile) || invincibleState) return;
    if (!gameOver) {
        if (auto* s = Sound()) s->EnemyAttackedSound();
        if (Settings().screenShake) StartTask(ShakeCamera());
        StartTask(DamagedColorAnimation());
    }
    if (player) ActiveBleedEffect(player->transform().position());
    // A hit that gets this far costs at least 1. With multipleDefencePoint 1, damage 10,
    // defensePoint 3 and syringeDefencePoint 0.5 the loss is 3.5; damage 3 against a defensePoint
    // of 5 would come out negative and becomes 1.
    currentHealth -= std::max(multipleDefencePoint * (damage - defensePoint) * (1 - syringeDefencePoint), 1.0f);
    SetHealthText();
    // Comes after the subtraction, so any change it makes to the defence cannot soften this hit.
    if (cardManager_) cardManager_->ActivateSyringe();
}

Task GameManager::ShakeCamera() {
    // A second shake would take the displaced camera position as the one to return to and leave
    // the view off-centre, so it ends at once while one is running.
    if (isShaking_) co_return;
    Camera* cam = world().mainCamera();
    if (!cam) co_return;
    isShaking_ = true;
    float remaining = shakeDuration;
    originalPos_ = cam->transform().localPosition;
    for (;;) {
        if (remaining > 0) {
            // A random point inside the unit sphere, by rejection.
            // A look only: drawn from the cosmetic stream, so a shake never changes a run.
            RandomSource& rnd = world().cosmeticRandom();
            Vec3 r;
            do {
                r = {rnd.Range(-1.0f, 1.0f), rnd.Range(-1.0f, 1.0f), rnd.Range(-1.0f, 1.0f)};
            } while (r.x * r.x + r.y * r.y + r.z * r.z > 1);
            cam->transform().localPosition = originalPos_ + r * shakeAmount;
            // Unscaled time lets the shake finish even when a panel stops the run. A shakeDuration
            // of 0.5 with a decreaseFactor of 2 lasts 0.25 seconds.
            remaining -= world().unscaledDeltaTime() * decreaseFactor;
        } else {
            cam->transform().localPosition = originalPos_;
            isShaking_ = false;
            co_return;
        }
        co_await NextFrame();
    }
}

Task GameManager::DamagedColorAnimation() {
    if (isColorChanged_) co_return;
    isColorChanged_ = true;
    float t = 0;
    while (t <= 1) {
        float c = Clamp(t, 0, 1);
        // Reduced: a pale pink instead of a saturated red, for players sensitive to flashes.
        if (Settings().reducedFlash) c = 0.65f + 0.35f * c;
        if (bodySpriteR_) bodySpriteR_->color = {1, c, c, 1};
        // Five per second, so the tint fades in 0.2 seconds; the white set after the loop covers a
        // last frame that fell short of 1.
        t += world().deltaTime() * 5;
        co_await NextFrame();
    }
    if (bodySpriteR_) bodySpriteR_->color = Color::White();
    isColorChanged_ = false;
}

void GameManager::ActiveBleedEffect(Vec3 position) {
    if (!bleedEffect) return;
    bleedEffect->transform().SetPosition(position);
    bleedEffect->Play();
}

void GameManager::ActiveExplosionEffect(Vec3 position, int explosionNum) {
    if (auto* s = Sound()) s->ExplosionSound();
    // A number outside the list still makes the sound, just without an effect.
    if (explosionNum < 0 || static_cast<size_t>(explosionNum) >= explosionEffect.size()) return;
    if (GameObject* e = world().Instantiate(explosionEffect[static_cast<size_t>(explosionNum)], position)) world().Destroy(e, 2.0f);
}

float GameManager::CalculateNeedExp() const {
    // Level 0 needs initExp, level 1 about 2.09 times that and level 2 about 3.28 times.
    return std::pow(1.045f, static_cast<float>(level_)) * initExp * static_cast<float>(level_ + 1);
}

void GameManager::SetExp() {
    float need = CalculateNeedExp();
    if (currentExp >= need) {
        // What is left over counts towards the next level. One call raises one level at most, so a
        // large gain can leave more than the next need, which is why the bar is capped at 1.
        currentExp -= need;
        level_ += 1;
        // A second level-up while the card panel is still open (two bites in one frame) waits
        // for the pick like one during a puff: opening the panel again would take a second
        // pause that the one pick never gives back, and the run would stay frozen.
        const bool panelOpen = cardManager_ && cardManager_->cardPanel && cardManager_->cardPanel->activeSelf();
        if (puffState || boostState || motherMaggotSummonState || panelOpen) tempChoiceCardNumber += 1;
        else if (cardManager_) cardManager_->ShuffleAndShowCard();
    }
    if (expBar) expBar->fillAmount = std::min(currentExp / CalculateNeedExp(), 1.0f);
}

Task GameManager::CheckRemainTempChoiceCardNumber() {
    co_await Wait(0.5f);
    // Hands out one held-back pick per call: a count of 2 opens one choice and leaves 1.
    if (tempChoiceCardNumber > 0) {
        if (cardManager_) cardManager_->ShuffleAndShowCard();
        tempChoiceCardNumber -= 1;
    }
}

Task GameManager::ChargingPuff() {
    for (;;) {
        // The loop has no end of its own: full puffs or gameOver merely halt the charging.
        if (currentPuffNumber < maxPuffNumber && !gameOver) {
            currentPuffChargeTime += world().deltaTime();
            if (puffGuageImage) puffGuageImage->fillAmount = currentPuffChargeTime / puffChargeTime;
            if (currentPuffChargeTime >= puffChargeTime) {
                currentPuffChargeTime = 0;
                currentPuffNumber += 1;
                SetPuffNumberText();
            }
        }
        co_await NextFrame();
    }
}

void GameManager::SetPuffNumberText() {
    if (puffNumberText) puffNumberText->text = FormatWhole(currentPuffNumber);
    if (puffGuageImage) puffGuageImage->fillAmount = currentPuffChargeTime / puffChargeTime;
}

void GameManager::ClickPuffButton() {
    // The puff, the start boost and the mother-maggot boost share the speed, the invincibility and
    // the booster flame, so a puff may not start during another: the first to end would switch
    // them off for both.
    if (currentPuffNumber < 1 || puffState || motherMaggotSummonState || boostState || !gameStart || gameOver ||
        TutorialManager::puffTutorial)
        return;
    if (auto* s = Sound()) s->BoosterSound(0);
    StartTask(ActivePuffState());
}

// The puff and the start boost look the same: the cloud at the puff's size, the skills
// hidden, the booster flame.
void GameManager::SetDashLook(bool on) {
    if (puff) {
        float scale = 1 + increasePuffScale;
        if (on) puff->transform().localScale = {scale, scale, scale};
        puff->SetActive(on);
    }
    if (playerSkillSet) playerSkillSet->SetActive(!on);
    if (boosterEffect) boosterEffect->SetActive(on);
}

Task GameManager::ActivePuffState() {
    currentPuffNumber -= 1;
    if (puffNumberText) puffNumberText->text = FormatWhole(currentPuffNumber);
    SetDashLook(true);
    playerMoveSpeed = boosterSpeed;
    invincibleState = true;
    puffState = true;
    // The last half second is the slowdown below, so the whole puff lasts the full time: 2 seconds
    // with a 50% bonus is 2.5 at full speed plus 0.5 slowing.
    co_await Wait(puffTime * (1 + increasePuffTime) - 0.5f);
    float t = 0;
    while (t < 1) {
        playerMoveSpeed = boosterSpeed + Clamp(t, 0, 1) * (moveSpeed - boosterSpeed);
        t += 2 * world().deltaTime();
        co_await NextFrame();
    }
    SetDashLook(false);
    playerMoveSpeed = moveSpeed;
    invincibleState = false;
    puffState = false;
    StartTask(CheckRemainTempChoiceCardNumber());
}

void GameManager::CheckStartBoostOn() {
    float dest = sumOfStartBoostDistance_;
    // The upgrade and the item add up: 100 from one and 50 from the other give a single boost to
    // 150.
    if (DataManager::instance->upgradeLevel[5] >= 1) {
        dest += startFurtherDistance;
        sumOfStartBoostDistance_ = dest;
    }
    if (dest > 0.1f) StartTask(StartBoostState(dest));
}

// Lasts until IncreaseDistance has carried the run to dest, not for a set time.
Task GameManager::StartBoostState(float dest) {
    SetDashLook(true);
    boostState = true;
    // With a boosterSpeed of 20, a dest of 200 gives speed 60, and 500 is cut from 150 to 100. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    playerMoveSpeed = std::clamp(dest * 0.3f, boosterSpeed, std::max(boosterSpeed, 100.0f));
    invincibleState = true;
    co_await Wait(0.05f);
    if (auto* s = Sound()) s->BoosterSound(1);
    while (distance < dest) co_await Wait(0.05f);
    SetDashLook(false);
    boostState = false;
    playerMoveSpeed = moveSpeed;
    invincibleState = false;
    StartTask(CheckRemainTempChoiceCardNumber());
}

// Has no time limit of its own: the speed, the invincibility and the holding back of card picks
// last until MotherMaggotBoostEnd is called, so the two must be paired.
void GameManager::MotherMaggotBoostStart() {
    Invoke("PlayMotherMaggotSound", 0.02f);
    motherMaggotSummonState = true;
    if (boosterEffect) boosterEffect->SetActive(true);
    playerMoveSpeed = 30;
    invincibleState = true;
}

void GameManager::PlayMotherMaggotSound() {
    if (auto* s = Sound()) s->MotherMaggotSound();
}

void GameManager::MotherMaggotBoostEnd() {
    motherMaggotSummonState = false;
    if (boosterEffect) boosterEffect->SetActive(false);
    playerMoveSpeed = moveSpeed;
    invincibleState = false;
    StartTask(CheckRemainTempChoiceCardNumber());
}
