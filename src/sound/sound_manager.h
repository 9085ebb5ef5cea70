#pragma once
// The one place that plays audio: a music source and an effects source, the two tracks with
// their fade hand-over, and one operation per effect. A persistent singleton, so music
// plays on through the scene reload after a run.
//
// - Effects play as one-shots on the effects source at its current volume (0 when effects
//   are switched off), PickGoldSound at 0.4 of it.
// - The fade runs on real time, one step a frame, so it goes on while the game is paused.
#include "engine/engine.h"

#include <string>
#include <vector>

class SoundManager : public engine::Component {
public:
    static SoundManager* instance;
    static float bgmVolumeScale;  // 0.65
    static float sfxVolumeScale;  // 1.0

    engine::AudioSource* BGMSource = nullptr;
    engine::AudioSource* SFXSource = nullptr;
    std::string mainBGM = "musicMenu", ingameBGM = "musicGame";
    std::string clickClip = "click", errorClip = "error", buyClip = "buy", successClip = "success",
                playerDeathClip = "playerDeath", boxOpenClip = "boxOpen", menuChangeClip = "menuChange",
                launcherClip = "launcher", barricadePassClip = "barricadePass", rebornClip = "reborn",
                tongueClip = "tongue", flipCardClip = "flipCard", itemUseClip = "itemUse",
                motherMaggotClip = "motherMaggot", playerShootClip = "playerShoot", explosionClip = "explosion",
                eatMeatClip = "eatMeat", rottenMaggotClip = "rottenMaggot", syringeClip = "syringe",
                laserClip = "laser", chargeClip = "charge", pickGoldClip = "pickGold", airSupportClip = "airSupport";
    std::string focusMoveClip = "focusMove";
    // The run's feedback: a swallow's crunch, the low-health beat, a charged puff, a passed
    // gate, the result's counting and a best record.
    std::string crunchClip = "crunch", lowHealthClip = "lowHealth", puffReadyClip = "puffReady",
                gateBannerClip = "gateBanner", countTickClip = "countTick", bestRecordClip = "bestRecord";
    std::vector<std::string> boosterClip{"booster_0", "booster_1"};
    std::vector<std::string> startClip{"start_0", "start_1"};
    std::vector<std::string> pistolClip{"pistol_0", "pistol_1", "pistol_2"};
    std::vector<std::string> rocketStartClip{"rocketStart_0", "rocketStart_1"};
    std::vector<std::string> enemyAttackedClip{"enemyAttacked_0", "enemyAttacked_1", "enemyAttacked_2"};
    std::vector<std::string> resultClip{"result_0", "result_1"};

    void Awake() override;
    void Start() override;

    void PlayMainBGM();
    void PlayIngameBGM();
    void FadeOutAndPlayMusic(bool main);

    void ClickSound() { Play(clickClip); }
    void ErrorSound() { Play(errorClip); }
    void BuySound() { Play(buyClip); }
    void SuccessSound() { Play(successClip); }
    void PlayerDeathSound() { Play(playerDeathClip); }
    void BoosterSound(int boostNum) { PlayAt(boosterClip, boostNum); }
    void BoxOpenSound() { Play(boxOpenClip); }
    void MenuChangeSound() { Play(menuChangeClip); }
    void FocusMoveSound() { Play(focusMoveClip); }
    void StartSound() { PlayRandom(startClip); }
    void PistolSound() { PlayRandom(pistolClip); }
    void LauncherSound() { Play(launcherClip); }
    void RocketStartSound() { PlayRandom(rocketStartClip); }
    void BarricadePassSound() { Play(barricadePassClip); }
    void EnemyAttackedSound() { PlayRandom(enemyAttackedClip); }
    void RebornClipSound() { Play(rebornClip); }
    void TongueSound() { Play(tongueClip); }
    void FlipCardSound() { Play(flipCardClip); }
    void ItemUseSound() { Play(itemUseClip); }
    void MotherMaggotSound() { Play(motherMaggotClip); }
    void PlayerShootSound() { Play(playerShootClip); }
    void ExplosionSound() { Play(explosionClip); }
    void EatMeatSound() { Play(eatMeatClip); }
    void ResultSound(int number) { PlayAt(resultClip, number); }
    void RottenMaggotSound() { Play(rottenMaggotClip); }
    void SyringeSound() { Play(syringeClip); }
    void LaserSound() { Play(laserClip); }
    void ChargeSound() { Play(chargeClip); }
    void PickGoldSound() { Play(pickGoldClip, 0.4f); }
    void AirSupportSound() { Play(airSupportClip); }
    void CrunchSound() { Play(crunchClip); }
    void LowHealthSound() { Play(lowHealthClip); }
    void PuffReadySound() { Play(puffReadyClip, 0.6f); }
    void GateBannerSound() { Play(gateBannerClip); }
    void CountTickSound() { Play(countTickClip, 0.5f); }
    void BestRecordSound() { Play(bestRecordClip); }

    // Each source's level when switched on: its scale times the player's volume setting.
    static float MusicLevel();
    static float EffectsLevel();
    // Applies the two switches of the player record and the volume settings to the sources.
    void ApplySwitches();

private:
    void Play(const std::string& clip, float scale = 1);
    void PlayRandom(const std::vector<std::string>& clips);
    void PlayAt(const std::vector<std::string>& clips, int i);
    engine::Task FadeOut(bool main);
};

// Every operation, safe to call when no sound manager exists (tests of single parts).
inline SoundManager* Sound() { return SoundManager::instance; }
