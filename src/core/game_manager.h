#pragma once
// The run controller: prepares the scene, starts a run when the start sequence ends, drives
// the run's timed tasks (drain, its ramp, distance and gate flags, puff charging), detects
// death, revives or ends the run, credits it on the result screen and reloads the scene.
// Every moving thing reads its public state: gameStart, gameOver and playerMoveSpeed above all.
//
// The member functions live in several files by concern:
//   game_manager_run.cpp     set-up, start, drain, distance, death, revive, restart, HUD
//   game_manager_vitals.cpp  damage, effects, experience, puff, boosts
//   game_manager_result.cpp  result screen, found boxes, unlock and review panels
//   game_manager_start.cpp   consumable items and the worn hat's cards at the start
//   game_manager_menus.cpp   title, settings/pause, give up, quit, sound switches, back key
//
// Clocks: every task waits in game time (it stands still while the time scale is 0) except
// the camera shake and the revive's pauses, which use real time.
#include "engine/engine.h"
#include "run/run_context.h"

#include <array>
#include <string>
#include <vector>

class CardManager;
class ShopManager;
class ShopPanel;
class Spawner;
class BoxcardManager;
class Player;
class RunFeedback;

// The tuning numbers of run.json are its RunNumbers base (run/run_numbers.h); what the
// game folders below it share of the run is its RunContext base (run/run_context.h).
class GameManager : public engine::Component, public RunContext {
public:
    GameManager();

    // --- Run state of its own (what the game folders share is in RunContext)
    // The result screen has credited this run to the record (best distance, gates, gold):
    // from then on leaving the game saves it, though gameStart stays set until the restart.
    static bool resultCredited;
    bool invincibleState = false;
    float currentExp = 0;
    static bool unlockPanelOpen;
    float sumOfGetGoldAmount = 0;
    bool activateVoodoo = false;
    float currentHealth = 0;

    // --- Scene references (set by the scene builder) ------------------------------------
    engine::Image* healthBar = nullptr;
    engine::Text* healthText = nullptr;
    engine::Image* expBar = nullptr;
    engine::Text* goldText = nullptr;
    engine::Text* distanceText = nullptr;
    engine::Image* puffGuageImage = nullptr;
    engine::Text* puffNumberText = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* bodySprite = nullptr;
    engine::GameObject* shadowSprite = nullptr;
    engine::GameObject* deadSprite = nullptr;
    engine::Animator* hatAnimator = nullptr;
    engine::GameObject* playerSkills = nullptr;
    engine::GameObject* playerSkillSet = nullptr;
    engine::GameObject* puff = nullptr;
    engine::GameObject* boosterEffect = nullptr;
    std::vector<engine::Prefab> explosionEffect;
    engine::ParticleSystem* bleedEffect = nullptr;
    engine::ParticleSystem* reviveEffect = nullptr;
    engine::GameObject* confettiParticle = nullptr;
    engine::Prefab levelFlag;
    engine::Animator* gameStartAnim = nullptr;
    engine::Tween* shopTween = nullptr;
    ShopManager* shopManager = nullptr;
    ShopPanel* shopPanel = nullptr;  // the back key leaves the shop to it
    BoxcardManager* boxcardManager = nullptr;
    engine::GameObject* rankButton = nullptr;
    engine::GameObject* gameTitlePanel = nullptr;
    engine::Text* gameTitleText = nullptr;
    engine::GameObject* settingPanel = nullptr;
    engine::GameObject* giveUpButtonGB = nullptr;
    engine::GameObject* quitPanel = nullptr;
    engine::Image* bgmImage = nullptr;
    engine::Image* sfxImage = nullptr;
    std::array<std::string, 2> musicOnOFFSprite;
    std::array<engine::GameObject*, 5> consumableItemImage{};
    engine::GameObject* consumableItemTextSet = nullptr;
    std::array<engine::Text*, 5> consumableItemText{};
    engine::GameObject* resultPanel = nullptr;
    engine::GameObject* foundBoxPanel = nullptr;
    engine::Text* result_currentDistance = nullptr;
    engine::Text* result_bestRecordText = nullptr;
    engine::Text* result_nextLevelDistance = nullptr;
    engine::Text* result_equippedmentUnlockText = nullptr;
    engine::Text* result_GoldText = nullptr;
    engine::GameObject* x2goldButton = nullptr;
    engine::GameObject* x2goldLine = nullptr;
    engine::GameObject* reviewPanel = nullptr;
    engine::Text* reviewExplanationText = nullptr;
    engine::Text* yesReviewText = nullptr;
    engine::Text* noReviewText = nullptr;
    engine::GameObject* unlockPanel = nullptr;
    engine::Text* unlockText = nullptr;
    // Rising numbers, the crunch, the health warning, the puff glint and the gate banner.
    RunFeedback* feedback = nullptr;
    // Configuration: the game's own store page, opened by the review request.
    std::string storePageUrl;

    // --- Engine hooks -------------------------------------------------------------------
    void Awake() override;   // set-up
    void Start() override;   // scene start
    void Update() override;  // the back key
    void OnApplicationPause(bool paused) override;  // a lost focus pauses a run

    // --- Run lifecycle ------------------------------------------------------------------
    void ClickGameStartButton();
    void GameStartAnimationActivate();
    void ActivateStartTrigger();
    void RestartGame();
    void SetHealthText() override;
    void SetDistanceText();
    void SetGoldText() override;

    // --- Vital stats --------------------------------------------------------------------
    void TakeDamage(float damage) override;
    void ActiveBleedEffect(engine::Vec3 position) override;
    void ActiveExplosionEffect(engine::Vec3 position, int explosionNum) override;
    void SetExp();
    void ClickPuffButton();
    void SetPuffNumberText() override;
    void MotherMaggotBoostStart() override;
    void MotherMaggotBoostEnd() override;
    int level() const { return level_; }

    // --- Result and rewards -------------------------------------------------------------
    void YesSeeAdsAndOpenBox();
    void NoOpenBoxAndShowResultPanel();
    void OpenUnlockPanel();
    void CloseUnlockPanel();
    void OpenReviewPanel();
    void YesReview();
    void NoReview();
    void PostRank();
    engine::GameObject* ResultPanel() const override { return resultPanel; }
    void ShowResultNow() { ShowResult(); }  // for the give-up path and tests

    // --- Start extras -------------------------------------------------------------------
    void SetConsumableItemText() override;
    void ApplyHatCardAbility();

    // --- Menus --------------------------------------------------------------------------
    void CloseTitlePanel();
    void ClickSettingButton();
    void ClickResumeButton();
    void ClickGiveUpButton();
    void ChangeSoundState(bool bgm);
    void YesQuitGame();
    void CloseQuitPanel();

    // Read by tests and the report.
    float currentHealthDecreaseAmount() const { return currentHealthDecreaseAmount_; }
    int tempGateLevel() const { return tempGateLevel_; }
    float sumOfStartBoostDistance() const { return sumOfStartBoostDistance_; }
    void SetSumOfStartBoostDistance(float d) { sumOfStartBoostDistance_ = d; }
    bool cantOpenSetting() const override { return cantOpenSetting_; }
    Spawner* spawner() const { return spawner_; }
    CardManager* cardManager() const { return cardManager_; }
    static bool notFirstGameConnect() { return notFirstGameConnect_; }
    // Process-wide statics back to their first values (tests; a new process).
    static void ResetStatics();

private:
    // Run lifecycle.
    engine::Task HealthDownAmountIncrease();
    engine::Task HealthDown();
    engine::Task IncreaseDistance();
    engine::Task Revive();
    engine::Task ZoomInPlayerWhenDead();
    void DeadMotion();
    void ReviveMotion();
    void GameOver();
    // Vital stats.
    engine::Task ShakeCamera();
    engine::Task DamagedColorAnimation();
    engine::Task ChargingPuff();
    engine::Task ActivePuffState();
    engine::Task StartBoostState(float dest);
    engine::Task CheckRemainTempChoiceCardNumber();
    void CheckStartBoostOn();
    void SetDashLook(bool on);
    void PlayMotherMaggotSound();
    float CalculateNeedExp() const;
    // Result.
    void ShowResult();
    void SetResultText();
    void SetUnlockText();
    void SetReviewText();
    int ResultSoundNumber() const;
    // Start extras.
    void ApplyConsumableItem();
    engine::Task TriggerAnimationConsumableItemInStart();
    // Menus.
    engine::Task FadeTitlePanel();
    bool BackKeyIgnored() const;
    void SetSoundButton();
    void UpdateCursor();

    engine::Vec3 originalPos_{};
    int level_ = 0;
    float currentHealthDecreaseAmount_ = 0;
    Spawner* spawner_ = nullptr;
    CardManager* cardManager_ = nullptr;
    int tempGateLevel_ = 0;
    static bool notFirstGameConnect_;
    bool cantOpenSetting_ = false;
    float sumOfStartBoostDistance_ = 0;
    bool isShaking_ = false, isColorChanged_ = false;
    bool cursorShown_ = true;  // what the platform was last told
    engine::SpriteRenderer* bodySpriteR_ = nullptr;
};
