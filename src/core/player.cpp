/*
 * Turns input into vertical movement, contacts into bites, and bites into the run's health,
 * experience and gold. A contact that can be eaten ends in Eat(const EdibleBite&), either at once
 * or through the SwallowEnemy task; a soldier too strong to eat is hit instead. Swallowing, the
 * eating face and the three launch loops are coroutines sharing gameManager_, which Awake looks
 * up. Eat and the loops use that pointer unchecked, so it must be found before they run.
 */
#include "core/player.h"

#include "core/game_manager.h"
#include "core/run_feedback.h"
#include "core/run_stats.h"
#include "data/data_manager.h"
#include "data/settings.h"
#include "enemies/enemy.h"
#include "sound/sound_manager.h"
#include "world/edible.h"

using namespace engine;

Player::Player() = default;

void Player::Awake() {
    if (GameObject* g = world().Find("GameManager")) gameManager_ = g->GetComponent<GameManager>();
}

bool Player::pilotDriven = false;

// Update calls this before it checks whether a run is on, so heldBefore_ keeps following the
// pointer while the game stands still.
bool Player::Rising() {
    bool held = world().input().pointerHeld;
    if (!Settings().riseToggle || pilotDriven) {
        // Hold mode also drops the toggle and records the pointer, so switching modes during a
        // press does not count as a new press.
        toggledRise_ = false;
        heldBefore_ = held;
        return held;
    }
    // Only a press made during play counts: the one that closes a panel or resumes the run
    // went down while the game stood still.
    bool playing = GameManager::gameStart && gameManager_ && !gameManager_->gameOver && world().timeScale() != 0;
    // Flips on the press edge alone: held 0, 1, 1, 0, 1 over five frames gives rising 0, 1, 1, 1,
    // 0.
    if (held && !heldBefore_ && playing) toggledRise_ = !toggledRise_;
    if (gameManager_ && gameManager_->gameOver) toggledRise_ = false;
    heldBefore_ = held;
    return toggledRise_;
}

void Player::OnApplicationPause(bool paused) {
    // Coming back to a maggot still flying up on its own would be a nasty surprise.
    if (paused) toggledRise_ = false;
}

void Player::Update() {
    bool rising = Rising();
    if (!GameManager::gameStart || !gameManager_ || gameManager_->gameOver) return;
    float step = upDownSpeed * world().deltaTime();
    Vec3 p = transform().position();
    p.y += rising ? step : -step;
    // Without the clamp, holding or letting go for long would carry the maggot out of its lane.
    p.y = Clamp(p.y, minY, maxY);
    transform().SetPosition(p);
}

void Player::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (!gameManager_) return;
    if (o.CompareTag("Edible")) {
        Enemy* enemy = o.GetComponent<Enemy>();
        // Things without an Enemy, enemies below 2 hp, and any enemy during a boost or puff are
        // eaten. The rest take the knockback branch below.
        if (!enemy || enemy->hp < 2 || gameManager_->boostState || gameManager_->puffState) {
            if (enemy && !enemy->eattenInstantly) {
                if (enemy->shadow) enemy->shadow->SetActive(false);
                // isEatten stops a second contact with the same shrinking enemy from starting a
                // second swallow and paying twice.
                if (!enemy->isEatten) {
                    // The swallow is this component's task, so stopping the enemy's own tasks
                    // leaves it running.
                    StartTask(SwallowEnemy(Ref<Enemy>(enemy)));
                    enemy->StopAllTasks();
                }
                enemy->isEatten = true;
            } else if (Edible* e = o.GetComponent<Edible>()) {
                world().Destroy(&o);
                Eat(*e);
            }
        } else {
            enemy->ExcuteDamagedAndKnockback(knockbackPower, &transform(), false);
            if (enemy->reflectionDamagable) gameManager_->TakeDamage(enemy->reflectionDamage);
        }
    }
    if (o.CompareTag("ObjectPoolEdible")) {
        if (Edible* e = o.GetComponent<Edible>()) {
            Eat(*e);
            if (auto* s = Sound()) {
                if (e->coin) s->PickGoldSound();
                if (e->meat) s->EatMeatSound();
            }
        }
        // Pooled food is switched off instead of destroyed, so its object can be used again.
        o.SetActive(false);
    }
}

void Player::Eat(Edible& edible) { Eat(edible.TakeBite()); }

void Player::Eat(const EdibleBite& edible) {
    GameManager& g = *gameManager_;
    g.stats.eaten[edible.statKind.empty() ? "other" : edible.statKind] += 1;
    if (!edible.notEatable) StartTask(EatingFace());
    const float healthBefore = g.currentHealth;
    // The two bonuses multiply: a bite of 10 with 0.2 and 0.5 gives 10 * 1.2 * 1.5 = 18.
    // Experience below works the same way.
    g.currentHealth += edible.recoverHealthAmount * (1 + g.increaseAdditionalHp) * (1 + g.multipleIncreaseAdditionalHp);
    g.currentExp += edible.increaseExpAmount * (1 + g.increaseAdditionalExp) * (1 + g.multipleIncreaseAdditionalExp);
    float factor = 1 + g.sumOfGetGoldAmount;  // summed in single precision first
    double gold = edible.dropGold * static_cast<double>(factor);
    DataManager::instance->currentGold += gold;
    // Kept apart from the player's total because the result panel counts up to this round's gold.
    sumOfGoldThisRound += gold;
    // Raising the maximum before the clamp lets this same bite fill the new room.
    if (g.activateVoodoo && edible.recoverHealthAmount > 0) g.maxHealth += g.consumableEternityIncreaseHp;
    if (g.currentHealth >= g.maxHealth) g.currentHealth = g.maxHealth;
    // Reports what was really gained after the clamp: at 95 of 100 health, a bite of 18 shows 5.
    if (g.feedback) g.feedback->Gained(g.currentHealth - healthBefore, gold, transform().position());
    g.SetHealthText();
    g.SetGoldText();
    g.SetExp();
}

Task Player::SwallowEnemy(Ref<Enemy> enemy) {
    // Every swallow ends with its own bite, also for a soldier that is gone before the end.
    EdibleBite bite = enemy ? enemy->TakeBite() : EdibleBite{};
    // Remembered now because the reference can empty during the waits; a reference empty from the
    // start gives neither bite nor crunch.
    const bool bitten = static_cast<bool>(enemy);
    // At any speed other than the normal one the bite lands at once, without the flight.
    if (gameManager_->moveSpeed != GameManager::playerMoveSpeed) {
        if (Enemy* e = enemy.get()) {
            Eat(*e);
            world().Destroy(&e->gameObject());
        } else if (bitten) {
            Eat(bite);
        }
        if (bitten && gameManager_->feedback) gameManager_->feedback->Swallowed(transform().position());
        co_return;
    }
    if (auto* s = Sound()) s->EatMeatSound();
    float t = 0;
    Vec3 start = enemy ? enemy->transform().position() : Vec3{};
    // t grows by 4 per second, so the flight lasts about a quarter second, in which the scale
    // drops by about 1 on each axis.
    while (t < 1) {
        float dt = world().deltaTime();
        if (Enemy* e = enemy.get()) {
            Transform& et = e->transform();
            et.Rotate(1800 * dt);
            et.localScale -= Vec3{4 * dt, 4 * dt, 4 * dt};
            // Blends from the fixed start towards the maggot's present position, so the enemy
            // still arrives when the maggot moves.
            et.SetPosition(start + (transform().position() - start) * Clamp(t, 0, 1));
        }
        t += dt * 4;
        co_await NextFrame();
    }
    co_await NextFrame();
    // Asked again after the waits: an enemy destroyed meanwhile is paid from the bite saved at the
    // start.
    if (Enemy* e = enemy.get()) {
        Eat(*e);
        world().Destroy(&e->gameObject());
    } else if (bitten) {
        Eat(bite);
    }
    if (bitten && gameManager_->feedback) gameManager_->feedback->Swallowed(transform().position());
}

Task Player::EatingFace() {
    eatMotionTime_ = 0;
    // A bite while the face is showing has just reset the timer, so the running task holds the
    // face longer and no second one is needed. Undisturbed, three steps of 0.1 end it.
    if (eattingState_) co_return;
    eattingState_ = true;
    if (faceSR) faceSR->sprite = face_eat;
    while (eatMotionTime_ < 0.3f) {
        eatMotionTime_ += 0.1f;
        co_await Wait(0.1f);
    }
    if (faceSR) faceSR->sprite = face_idle;
    eattingState_ = false;
    eatMotionTime_ = 0;
}

// The launch loops hold fire while this is true.
bool Player::AnyBoost() const {
    return gameManager_->puffState || gameManager_->boostState || gameManager_->motherMaggotSummonState;
}

void Player::StartShootHedgehogProjectile(int number) {
    // Stopping the old loop first makes a new number replace it; otherwise both would fire. The
    // other two starters do the same.
    StopTask(hedgehogCor_);
    hedgehogCor_ = StartTask(HedgehogLoop(number));
}

void Player::StartShootScarabProjectile(int number) {
    StopTask(scarabCor_);
    scarabCor_ = StartTask(ScarabLoop(number));
}

void Player::StartShootThirdEyeProjectile(float coolTime) {
    StopTask(thirdEyeCor_);
    thirdEyeCor_ = StartTask(ThirdEyeLoop(coolTime));
}

Task Player::HedgehogLoop(int number) {
    for (;;) {
        if (gameManager_->gameOver) co_return;
        if (!AnyBoost()) {
            if (auto* s = Sound()) s->PlayerShootSound();
            for (int i = 0; i < number; ++i) world().Instantiate(hedgehogProjectile, transform().position());
        }
        // A volley that falls in a boost is skipped, not saved up: the full cooldown passes either
        // way.
        co_await Wait(hedgehogCoolTime);
    }
}

Task Player::ScarabLoop(int number) {
    for (;;) {
        if (gameManager_->gameOver) co_return;
        if (AnyBoost()) {
            co_await Wait(scarabCoolTime);
            continue;
        }
        if (auto* s = Sound()) s->PlayerShootSound();
        for (int i = 0; i < number; ++i) {
            world().Instantiate(scarabProjectile, transform().position());
            // Spaces the shots, so three scarabs take 1.5 seconds before the cooldown starts.
            // AnyBoost is asked before a volley, not between its shots.
            co_await Wait(0.5f);
        }
        co_await Wait(scarabCoolTime);
    }
}

Task Player::ThirdEyeLoop(float coolTime) {
    for (;;) {
        if (gameManager_->gameOver) co_return;
        if (!AnyBoost()) {
            if (auto* s = Sound()) s->PlayerShootSound();
            world().Instantiate(thirdEyeProjectile, transform().position());
        }
        co_await Wait(coolTime);
    }
}
