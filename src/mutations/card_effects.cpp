// What each card does, one function per card of card_list.h, and the timed effects that
// belong to cards: the syringe and the rotten maggot.
#include "mutations/card_manager.h"

#include "run/run_context.h"
#include "run/maggot.h"
#include "mutations/area_skills.h"
#include "mutations/companions.h"
#include "mutations/tongue.h"
#include "sound/sound_manager.h"

#include <algorithm>

using namespace engine;
using cards::Card;

namespace {
void Show(GameObject* o) {
    if (o) o->SetActive(true);
}
void Show(Component* c) {
    if (c) c->gameObject().SetActive(true);
}
} // namespace

// Runs the effect of card `num`, its position in the QUORVELLE_CARDS list, from which the table is
// generated in the same order. The effect gets the level from before the increment, so a card
// counted from 0 sees 0 on its first pick, and effects that need the number of picks use level +
// 1. An index outside the table or cardProperty is ignored, and repeated picks are each recorded
// in appliedCards.
void CardManager::ApplyCardAbility(int num) {
    using Effect = void (*)(CardManager&, int);
    static constexpr Effect kEffects[] = {
#define QUORVELLE_CARD_EFFECT_FN(id, key, looks, amount, cap) [](CardManager& m, int level) { m.Apply##id(level); },
        QUORVELLE_CARDS(QUORVELLE_CARD_EFFECT_FN)
#undef QUORVELLE_CARD_EFFECT_FN
    };
    if (num < 0 || num >= static_cast<int>(std::size(kEffects)) || num >= static_cast<int>(cardProperty.size())) return;
    CardProperty& card = cardProperty[static_cast<size_t>(num)];
    kEffects[num](*this, card.currentCardLevel);
    card.currentCardLevel += 1;
    appliedCards.push_back(num);
}

// Levels beyond the last look keep showing it: with three looks, level 5 gives index 2. A card
// without looks yields a static empty string, so the returned reference stays valid.
const std::string& CardManager::LevelLook(Card c, int level) const {
    static const std::string kNone;
    const auto& looks = cardProperty[static_cast<size_t>(cards::Number(c))].sprites;
    if (looks.empty()) return kNone;
    return looks[static_cast<size_t>(std::clamp(level, 0, static_cast<int>(looks.size()) - 1))];
}

float CardManager::MagneticRadius(int level) {
    switch (level) {
    case 1: return 2.4f;
    case 2: return 3.2f;
    default: return 1.5f;
    }
}

float CardManager::increase(Card c) const { return cardProperty[static_cast<size_t>(cards::Number(c))].increaseAmount; }

void CardManager::ApplyCarapace(int level) {
    if (carpace) {
        carpace->sprite = LevelLook(Card::Carapace, level);
        Show(carpace);
    }
    // Recomputed from the level instead of multiplied onto the current value, so applying the same
    // level twice doesn't compound. The food and gold cards below do the opposite: they add a
    // fixed amount per pick and ignore the level.
    if (gameManager_) gameManager_->multipleDefencePoint = PowerOf(increase(Card::Carapace), level + 1);
}

void CardManager::ApplySlowerDrain(int level) {
    if (gameManager_) gameManager_->multipleDecreaseHpDownSpeed = PowerOf(increase(Card::SlowerDrain), level + 1);
}

void CardManager::ApplyFoodHealth(int) {
    if (gameManager_) gameManager_->multipleIncreaseAdditionalHp += increase(Card::FoodHealth);
}

void CardManager::ApplyFoodExp(int) {
    if (gameManager_) gameManager_->multipleIncreaseAdditionalExp += increase(Card::FoodExp);
}

void CardManager::ApplyGoldDrop(int) {
    if (gameManager_) gameManager_->multipleIncreaseGoldDropRate += increase(Card::GoldDrop);
}

void CardManager::ApplyUnicornHorn(int level) {
    // Without this return, a higher level would match no index and the loop would switch every
    // horn off.
    if (level > 2) return;
    for (int i = 0; i < 3; ++i)
        if (unicorn[static_cast<size_t>(i)]) unicorn[static_cast<size_t>(i)]->SetActive(i == level);
}

void CardManager::ApplyHedgehogSpines(int level) {
    if (hedgehog) {
        hedgehog->sprite = LevelLook(Card::HedgehogSpines, level);
        Show(hedgehog);
    }
    if (player) player->StartShootHedgehogProjectile(level + 1);
}

void CardManager::ApplyTongue(int level) {
    if (!tongue) return;
    Show(tongue);
    // The cooldown shrinks by a factor of 0.6 per level: 10, 6, then 3.6 seconds.
    tongue->values.coolTime = 10 * PowerOf(0.6f, level);
}

void CardManager::ApplySyringe(int level) {
    if (syringe) {
        syringe->sprite = LevelLook(Card::Syringe, level);
        Show(syringe);
    }
    // Only arms the syringe; ActivateSyringe starts the effect. Levels 0, 1 and 2 give a speed
    // boost of 5, 10 and 15 and a defence of 0.4, 0.6 and 0.8.
    syringeActivate_ = true;
    syringeSpeedUpAmount_ = 5.0f * static_cast<float>(level + 1);
    syringeDefenseUpAmount = 0.4f + 0.2f * static_cast<float>(level);
}

void CardManager::ApplyScarabs(int level) {
    if (player) player->StartShootScarabProjectile(level + 1);
}

void CardManager::ApplyRottenMaggot(int level) {
    if (rottenMaggot) rottenMaggot->sprite = LevelLook(Card::RottenMaggot, level);
    // 1.5, 2.75 and 4 seconds for levels 0 to 2. A running loop reads this at its next appearance,
    // so later picks need only change the value.
    rottenMaggotRemainTime_ = 1.5f + 1.25f * static_cast<float>(level);
    // One loop serves all levels; a second would switch the same object and invincibility flag on
    // and off out of step with the first.
    if (!rottenMaggotActivate_) {
        rottenMaggotActivate_ = true;
        StartTask(ActivateRottenMaggotCoroutine());
    }
}

void CardManager::ApplyThirdEye(int level) {
    Show(thirdEye);
    // The value passed is 3.75, 2.25 and 1.35 for levels 0 to 2.
    if (player) player->StartShootThirdEyeProjectile(3.75f * PowerOf(0.6f, level));
}

void CardManager::ApplyMagnet(int level) {
    if (magnetSprite) magnetSprite->sprite = LevelLook(Card::Magnet, level);
    Show(magnet);
    Show(magnetSprite);
    // Only the collider is resized here; Magnet::Update copies its radius to the scale of the
    // visible field. The negative force below pulls instead of pushing.
    if (magnetCollider) magnetCollider->radius = MagneticRadius(level);
    if (magnet)
        if (auto* effector = magnet->GetComponent<PointEffector>()) effector->forceMagnitude = -100;
}

void CardManager::ApplyOverseer(int level) {
    if (!overseer) return;
    Show(overseer);
    overseer->ChangeLaser(level);
}

void CardManager::ApplyInfestor(int level) {
    if (!infestor) return;
    Show(infestor);
    infestor->values.coolTime = 8 * PowerOf(0.6f, level);
}

void CardManager::ApplyOrbitingTeratomas(int level) { SetOrbitPosition(level + 1, orbitingTeratoma); }

void CardManager::ApplyOrbitingSpines(int level) { SetOrbitPosition(level + 1, orbitingSpine); }

void CardManager::ApplyMotherMaggot(int) {
    // The run is told before the object appears. MotherMaggot::DisableObject reports the end of
    // the pass and hides the object, so a later pick can show it again.
    if (gameManager_) gameManager_->MotherMaggotBoostStart();
    Show(motherMaggot);
}

void CardManager::ApplyRainOfFlesh(int) {
    if (rainOfFlesh) rainOfFlesh->RainOfFleshStart();
}

void CardManager::ApplyExtraLife(int) {
    if (gameManager_) gameManager_->reviveNumber += 1;
}

void CardManager::ApplyPuffRefill(int) {
    if (auto* s = Sound()) s->ChargeSound();
    if (!gameManager_) return;
    gameManager_->currentPuffChargeTime = 0;
    gameManager_->currentPuffNumber = gameManager_->maxPuffNumber;
    // Comes after the count is filled, so the text is refreshed from the new number.
    gameManager_->SetPuffNumberText();
}

// Hides all three objects, then places and shows the first orbitNumber of them. Switching them off
// first means those already orbiting are enabled afresh, so an Orbit on them snaps to its circle
// from the new layout. The layouts therefore matter as directions: with radius 2 and the centre at
// the local origin, (1, 1, 0) ends near (1.41, 1.41, 0).
void CardManager::SetOrbitPosition(int orbitNumber, const std::array<GameObject*, 3>& orbitGB) {
    for (GameObject* o : orbitGB)
        if (o) o->SetActive(false);
    static constexpr Vec3 kLayouts[3][3] = {
        {{1, 0, 0}},
        {{1, 0, 0}, {-1, 0, 0}},
        {{1, 1, 0}, {-1, 1, 0}, {0, -1, 0}},
    };
    // Guards the index into kLayouts, which has rows for one to three objects only.
    if (orbitNumber < 1 || orbitNumber > 3) return;
    for (int i = 0; i < orbitNumber; ++i) {
        GameObject* o = orbitGB[static_cast<size_t>(i)];
        if (!o) continue;
        o->transform().localPosition = kLayouts[orbitNumber - 1][i];
        o->SetActive(true);
    }
}

// --- Syringe -----------------------------------------------------------------------------

void CardManager::ActivateSyringe() {
    if (syringeActivate_) StartTask(SyringeActivate());
}

Task CardManager::SyringeActivate() {
    RunContext* g = gameManager_;
    if (!g) co_return;
    // Reads the run's flags at each call, so the check after the loop sees the state at that
    // moment, not the one at the start.
    auto dashing = [g] { return g->gameOver || g->puffState || g->boostState || g->motherMaggotSummonState; };
    // Refuses to start while an earlier dose is active, since both would change the shared
    // playerMoveSpeed, or while the current speed differs from that base speed.
    if (isSyringeEffectActivate_ || g->moveSpeed != RunContext::playerMoveSpeed || dashing()) co_return;
    if (auto* s = Sound()) s->SyringeSound();
    if (syringe)
        if (auto* rush = syringe->gameObject().GetComponent<ParticleSystem>()) rush->Play();
    isSyringeEffectActivate_ = true;
    g->syringeDefencePoint = syringeDefenseUpAmount;
    const float step = syringeSpeedUpAmount_;
    float timer = 1.0f;
    // The whole boost lands at once and then drains at 2 * step per second. The timer also runs at
    // double rate, so the effect lasts about 0.5 s: with step 5, +5 is followed by -10 per second
    // for half a second.
    RunContext::playerMoveSpeed += step;
    while (timer > 0) {
        if (!g->gameOver) RunContext::playerMoveSpeed -= 2 * step * world().deltaTime();
        timer -= 2 * world().deltaTime();
        co_await NextFrame();
    }
    // Frame steps rarely add up to exactly the boost, so the speed is reset to remove the
    // remainder. During a dash or after game over it is left as it is.
    if (!dashing()) RunContext::playerMoveSpeed = originalSpeed_;
    g->syringeDefencePoint = 0;
    isSyringeEffectActivate_ = false;
    Debug::Log("ActivateSyringe");
}

// --- Rotten maggot ------------------------------------------------------------------------

Task CardManager::ActivateRottenMaggotCoroutine() {
    RunContext* g = gameManager_;
    for (;;) {
        // Checked once per cycle, so an appearance already under way when the game ends still runs
        // its time and clears the invincibility flag.
        if (!g || g->gameOver) co_return;
        if (!(g->puffState || g->boostState || g->motherMaggotSummonState)) {
            if (auto* s = Sound()) s->RottenMaggotSound();
            Show(rottenMaggot);
            rottenMaggotInvincibile = true;
            co_await Wait(rottenMaggotRemainTime_);
            if (rottenMaggot) rottenMaggot->gameObject().SetActive(false);
            rottenMaggotInvincibile = false;
        }
        // Also waited when a dash made the maggot skip its turn, so the next try comes 12 seconds
        // later. At level 0 a full cycle is 1.5 + 12 = 13.5 seconds.
        co_await Wait(12.0f);
    }
}
