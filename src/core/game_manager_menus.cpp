// The small panels around a run: title, settings (the pause panel during a run), give up,
// quit, the sound switches and the back key.
#include "core/game_manager.h"

#include "core/run_stats.h"
#include "data/data_manager.h"
#include "data/save_and_load.h"
#include "mutations/card_manager.h"
#include "shop/shop_panel.h"
#include "sound/sound_manager.h"

using namespace engine;

namespace {
bool Shown(GameObject* o) { return o && o->activeSelf(); }
} // namespace

bool GameManager::BackKeyIgnored() const {
    return (cardManager_ && Shown(cardManager_->cardPanel)) || !DataManager::instance->tutorial[0] || cantOpenSetting_ ||
           (shopPanel && shopPanel->IsOpen());
}

void GameManager::UpdateCursor() {
    // The pointer is the rise control during play, where a cursor only covers the field; every
    // panel, including each that pauses the run, wants it back.
    bool visible = !(gameStart && !gameOver && world().timeScale() != 0);
    if (visible == cursorShown_ || !world().host) return;
    cursorShown_ = visible;
    world().host->SetCursorVisible(visible);
}

void GameManager::Update() {
    UpdateCursor();
    // The puff key does what a tap on the puff button does, only while the run's time goes.
    if (world().input().puffDown && world().timeScale() != 0) ClickPuffButton();
    if (BackKeyIgnored() || !world().input().backDown) return;
    if (!gameStart) {
        if (auto* s = Sound()) s->ClickSound();
        // Escape answers the quit question with "no", as a desktop dialog does.
        if (Shown(quitPanel)) {
            quitPanel->SetActive(false);
            return;
        }
        if (quitPanel) quitPanel->SetActive(true);
    } else if (!Shown(settingPanel) && !Shown(resultPanel)) {
        SaveAndLoad::instance->TimeScaleStopController();
        if (auto* s = Sound()) s->ClickSound();
        if (settingPanel) settingPanel->SetActive(true);
        if (giveUpButtonGB) giveUpButtonGB->SetActive(true);
        // The switches' pictures may be stale from a flip made on another page or a load.
        SetSoundButton();
    }
}

void GameManager::OnApplicationPause(bool paused) {
    // Leaving the game during a run pauses it the way the back key does, so it never goes
    // on unwatched and never resumes by itself; coming back leaves the pause panel up.
    if (!paused || !gameStart || BackKeyIgnored() || Shown(settingPanel) || Shown(resultPanel)) return;
    SaveAndLoad::instance->TimeScaleStopController();
    if (settingPanel) settingPanel->SetActive(true);
    if (giveUpButtonGB) giveUpButtonGB->SetActive(true);
    SetSoundButton();
}

void GameManager::CloseTitlePanel() {
    // A second close while the title fades (a click's release after its press, or Space
    // closed it) would click again and start the fade over.
    if (gameTitleText && !gameTitleText->enabled()) return;
    if (auto* s = Sound()) s->ClickSound();
    if (gameTitleText) gameTitleText->SetEnabled(false);
    StartTask(FadeTitlePanel());
}

Task GameManager::FadeTitlePanel() {
    Image* img = gameTitlePanel ? gameTitlePanel->GetComponent<Image>() : nullptr;
    // The title's art and words fade with it, each from its own alpha.
    std::vector<std::pair<Graphic*, float>> parts;
    if (gameTitlePanel) {
        std::vector<Graphic*> all;
        gameTitlePanel->GetComponentsInChildren<Graphic>(all);
        for (Graphic* gr : all)
            if (gr != img) parts.push_back({gr, gr->color.a});
    }
    float t = 0;
    for (;;) {
        if (t >= 1) break;
        float a = 1 - Clamp(t, 0, 1);
        if (img) img->color = {a, a, a, a};
        for (auto& [gr, alpha] : parts) gr->color.a = alpha * a;
        t += 2 * world().deltaTime();
        co_await NextFrame();
    }
    if (gameTitlePanel) gameTitlePanel->SetActive(false);
}

void GameManager::ClickSettingButton() {
    if (!DataManager::instance->tutorial[0] || cantOpenSetting_) return;
    if (auto* s = Sound()) s->ClickSound();
    if (settingPanel) settingPanel->SetActive(true);
    if (gameStart) {
        if (giveUpButtonGB) giveUpButtonGB->SetActive(true);
        SaveAndLoad::instance->TimeScaleStopController();
    } else if (giveUpButtonGB) {
        giveUpButtonGB->SetActive(false);
    }
    SetSoundButton();
}

void GameManager::ClickResumeButton() {
    if (auto* s = Sound()) s->ClickSound();
    if (settingPanel) settingPanel->SetActive(false);
    if (gameStart) SaveAndLoad::instance->TimeScaleRestoreController();
}

void GameManager::ClickGiveUpButton() {
    if (auto* s = Sound()) s->ClickSound();
    if (settingPanel) settingPanel->SetActive(false);
    gameOver = true;
    stats.cause = "give_up";
    SaveAndLoad::instance->TimeScaleRestoreController();
    ShowResult();
}

void GameManager::YesQuitGame() { SaveAndLoad::instance->ExitGame(); }

void GameManager::CloseQuitPanel() {
    if (gameStart) SaveAndLoad::instance->TimeScaleRestoreController();
    if (auto* s = Sound()) s->ClickSound();
    if (quitPanel) quitPanel->SetActive(false);
}

void GameManager::SetSoundButton() {
    const DataManager& d = *DataManager::instance;
    if (bgmImage) bgmImage->sprite = musicOnOFFSprite[d.bgmOff ? 0 : 1];
    if (sfxImage) sfxImage->sprite = musicOnOFFSprite[d.sfxOff ? 0 : 1];
}

void GameManager::ChangeSoundState(bool bgm) {
    if (auto* s = Sound()) s->ClickSound();
    DataManager& d = *DataManager::instance;
    SoundManager* s = Sound();
    bool& off = bgm ? d.bgmOff : d.sfxOff;
    AudioSource* src = s ? (bgm ? s->BGMSource : s->SFXSource) : nullptr;
    float scale = bgm ? SoundManager::MusicLevel() : SoundManager::EffectsLevel();
    Image* img = bgm ? bgmImage : sfxImage;
    off = !off;
    if (src) src->SetVolume(off ? 0 : scale);
    if (img) img->sprite = musicOnOFFSprite[off ? 0 : 1];
}
