// The run's lifecycle: set-up, the start button, the run's timed tasks, death, revive,
// restart and the HUD texts.
#include "core/game_manager.h"

#include "core/bg_move.h"
#include "core/run_stats.h"
#include "data/data_manager.h"
#include "data/save_and_load.h"
#include "mutations/card_manager.h"
#include "rewards/boxcard_manager.h"
#include "shop/shop_manager.h"
#include "sound/sound_manager.h"
#include "world/spawner.h"

#include <cmath>

using namespace engine;

// Static, so these outlive the manager of one scene: Awake clears resultCredited for every run,
// while the other two carry over into the next scene.
bool GameManager::resultCredited = false;
bool GameManager::unlockPanelOpen = false;
bool GameManager::notFirstGameConnect_ = false;

void GameManager::ResetStatics() {
    playerMoveSpeed = 8;
    gameStart = false;
    resultCredited = false;
    unlockPanelOpen = false;
    notFirstGameConnect_ = false;
}

GameManager::GameManager() {
    RegisterCall("ShowResult", [this] { ShowResult(); });
    RegisterCall("PlayMotherMaggotSound", [this] { PlayMotherMaggotSound(); });
    RegisterCall("GameStartAnimationActivate", [this] { GameStartAnimationActivate(); });
}

void GameManager::Awake() {
    if (bodySprite) bodySpriteR_ = bodySprite->GetComponent<SpriteRenderer>();
    gameStart = false;
    resultCredited = false;
    playerMoveSpeed = moveSpeed;
    if (GameObject* s = world().Find("Spawner")) spawner_ = s->GetComponent<Spawner>();
    if (GameObject* c = world().Find("CardManager")) cardManager_ = c->GetComponent<CardManager>();
    if (shopManager) {
        shopManager->SetHatPossess();
        shopManager->IncreaseUpgradeAbilityByHatSetBonus();
        shopManager->UpgradeAbilityApply();
    }
}

void GameManager::Start() {
    // The title shows only in the first scene since the statics were reset, not after each
    // restart.
    if (!notFirstGameConnect_) {
        if (gameTitlePanel) gameTitlePanel->SetActive(true);
        notFirstGameConnect_ = true;
    }
    getBoxNumber = 0;
    // A working copy for placing flags during the run; the stored level moves on in SetResultText,
    // when the gates are credited.
    tempGateLevel_ = DataManager::instance->gateLevel;
    currentHealth = maxHealth;
    OpenReviewPanel();
    OpenUnlockPanel();
    SetHealthText();
    SetGoldText();
    SetDistanceText();
    SetExp();
    SetConsumableItemText();
}

void GameManager::ClickGameStartButton() {
    if (cantOpenSetting_) return;
    if (rankButton) rankButton->SetActive(false);
    if (consumableItemTextSet) consumableItemTextSet->SetActive(false);
    if (auto* s = Sound()) {
        s->StartSound();
        s->FadeOutAndPlayMusic(false);
    }
    // Set before the items are spent, so a second click returns early and cannot spend them twice.
    // It also holds off the back key and the settings until ActivateStartTrigger clears it.
    cantOpenSetting_ = true;
    if (shopTween) shopTween->Play();
    ApplyConsumableItem();
}

void GameManager::GameStartAnimationActivate() {
    if (gameStartAnim) gameStartAnim->SetTrigger("GameStart");
}

// Expects ClickGameStartButton to have run, since CheckStartBoostOn reads the boost distance that
// the items add up there.
void GameManager::ActivateStartTrigger() {
    cantOpenSetting_ = false;
    gameStart = true;
    StartTask(HealthDownAmountIncrease());
    StartTask(HealthDown());
    StartTask(IncreaseDistance());
    StartTask(ChargingPuff());
    if (spawner_) spawner_->StartSpawnObject();
    CheckStartBoostOn();
    StartTask(TriggerAnimationConsumableItemInStart());
}

Task GameManager::HealthDownAmountIncrease() {
    while (!gameOver) {
        // Grows faster than the distance: the power is about 1.06 at 1000 and about 1.82 at 10000,
        // so ten times the distance adds about 17 times as much on top of the basic amount.
        currentHealthDecreaseAmount_ =
            basicHealthDecreaseAmount + std::pow(1.00006f, distance) * distance * healthDecreaseAmountIncreaseSpeed;
        co_await Wait(0.1f);
    }
}

// Also settles deaths from damage: TakeDamage only subtracts, and the next tick outside
// invincibility finds the health at or below zero.
Task GameManager::HealthDown() {
    co_await Wait(1.0f);
    for (;;) {
        if (gameOver) co_return;
        if (!invincibleState) {
            // With a multiplier of 1, an amount of 2 and a reduction of 0.25, each tick takes 1.5,
            // about ten times a second.
            currentHealth -= multipleDecreaseHpDownSpeed * currentHealthDecreaseAmount_ * (1 - decreaseHpDownSpeed);
            if (currentHealth <= 0) {
                if (auto* s = Sound()) s->PlayerDeathSound();
                if (reviveNumber >= 1) {
                    StartTask(Revive());
                } else {
                    currentHealth = 0;
                    // Set before SetHealthText, whose game-over branch writes an empty bar.
                    gameOver = true;
                    stats.cause = "death";
                    SetHealthText();
                    GameOver();
                }
                // The drain ends in either case; Revive starts a new one, so this task must not go
                // on beside it.
                co_return;
            }
            SetHealthText();
        }
        co_await Wait(0.1f);
    }
}

Task GameManager::IncreaseDistance() {
    while (!gameOver) {
        // Speed 8 adds 1.6 every 0.2 seconds, so playerMoveSpeed reads as distance per second.
        distance += playerMoveSpeed * 0.2f;
        SetDistanceText();
        // Past the last gate there is nothing more to mark.
        if (tempGateLevel_ >= 0 && static_cast<size_t>(tempGateLevel_) < nextGateDistance.size() &&
            distance >= nextGateDistance[static_cast<size_t>(tempGateLevel_)] - 15) {
            // With a gate at 300 the flag appears once the distance reaches 285, and it carries
            // the level that passing the gate gives: index 0 is marked 1.
            if (GameObject* f = levelFlag ? world().Instantiate(levelFlag, {11, -1.4f, 0}) : nullptr)
                if (auto* flag = f->GetComponent<LevelFlag>()) flag->gate = tempGateLevel_ + 1;
            ++tempGateLevel_;
        }
        co_await Wait(0.2f);
    }
}

void GameManager::GameOver() {
    StartTask(ZoomInPlayerWhenDead());
    playerMoveSpeed = 0;
    DeadMotion();
    Invoke("ShowResult", 1.8f);
}

void GameManager::DeadMotion() {
    // ReviveMotion hangs the hat under the body sprite. From there it must move to the player
    // before the body is switched off, or it would vanish with it.
    if (hatAnimator && player) hatAnimator->transform().SetParent(&player->transform());
    if (bodySprite) bodySprite->SetActive(false);
    if (shadowSprite) shadowSprite->SetActive(false);
    if (hatAnimator) hatAnimator->SetBool("dead", true);
    if (deadSprite) deadSprite->SetActive(true);
    if (playerSkills) playerSkills->SetActive(false);
}

void GameManager::ReviveMotion() {
    if (hatAnimator && bodySprite) hatAnimator->transform().SetParent(&bodySprite->transform());
    if (bodySprite) bodySprite->SetActive(true);
    if (shadowSprite) shadowSprite->SetActive(true);
    if (hatAnimator) hatAnimator->SetBool("dead", false);
    if (deadSprite) deadSprite->SetActive(false);
    if (playerSkills) playerSkills->SetActive(true);
}

Task GameManager::ZoomInPlayerWhenDead() {
    Camera* cam = world().mainCamera();
    if (!cam || !player) co_return;
    Vec3 start = cam->transform().position();
    Vec3 target = player->transform().position() + Vec3{1, 0, -10};
    float p = 0;
    while (p <= 1) {
        float dt = world().deltaTime();
        p += dt * 1.5f;
        cam->orthographicSize -= dt * 1.5f;
        // The root makes the move start fast and settle slowly: at p = 0.1 it has already covered
        // about 63% of the way. The clamp keeps the last frame, where p passes 1, from
        // overshooting.
        cam->transform().SetPosition(start + (target - start) * Clamp(std::pow(p, 0.2f), 0, 1));
        co_await NextFrame();
    }
}

Task GameManager::Revive() {
    currentHealth = 0;
    SetHealthText();
    SaveAndLoad::instance->TimeScaleStopController();
    DeadMotion();
    // Real time, because the run's clock was just stopped and a scaled wait would not finish.
    co_await WaitRealtime(0.5f);
    if (consumableItemActivate[4]) {
        if (auto* s = Sound()) s->ItemUseSound();
        if (consumableItemImage[4])
            if (auto* a = consumableItemImage[4]->GetComponent<Animator>()) a->SetTrigger("use");
    }
    co_await WaitRealtime(1.0f);
    if (consumableItemImage[4]) consumableItemImage[4]->SetActive(false);
    reviveNumber -= 1;
    stats.revivesUsed += 1;
    currentHealth = maxHealth * consumableBonusLifeRecoverAmout;
    SetHealthText();
    if (reviveEffect) reviveEffect->Play();
    if (auto* s = Sound()) s->RebornClipSound();
    // Switched on before time resumes and the drain restarts, so the restored health is covered
    // from the first moment.
    invincibleState = true;
    SaveAndLoad::instance->TimeScaleRestoreController();
    ReviveMotion();
    StartTask(HealthDown());
    co_await Wait(1.8f);
    invincibleState = false;
}

void GameManager::RestartGame() {
    if (auto* s = Sound()) s->ClickSound();
    DataManager& d = *DataManager::instance;
    if (!d.tutorial[0]) d.tutorial[0] = true;
    d.playNumber += 1;
    SaveAndLoad::instance->TimeScaleRestoreController();
    // The save must follow the tutorial flag and the play count, or it would miss them, and comes
    // before the scene is reloaded.
    SaveAndLoad::instance->SaveData();
    if (auto* s = Sound()) s->FadeOutAndPlayMusic(true);
    world().LoadScene();
}

void GameManager::SetHealthText() {
    if (currentHealth <= 0) currentHealth = 0;
    if (gameOver) {
        if (healthText) healthText->text = "0/" + FormatWhole(maxHealth);
        if (healthBar) healthBar->fillAmount = 0;
        return;
    }
    if (healthText) healthText->text = FormatWhole(currentHealth) + "/" + FormatWhole(maxHealth);
    if (healthBar) healthBar->fillAmount = maxHealth > 0 ? currentHealth / maxHealth : 0;
}

void GameManager::SetDistanceText() {
    if (distanceText) distanceText->text = FormatWhole(distance) + "m";
}

void GameManager::SetGoldText() {
    if (goldText) goldText->text = FormatWhole(std::floor(static_cast<float>(DataManager::instance->currentGold)));
}
