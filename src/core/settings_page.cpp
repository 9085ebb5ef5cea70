#include "core/settings_page.h"

#include "data/data_manager.h"
#include "data/settings.h"
#include "sound/sound_manager.h"
#include "text/translate.h"

#include <cmath>
#include <string>

using namespace engine;

void SettingsPage::OnEnable() { ShowPage(0); }

void SettingsPage::ShowPage(int page) {
    page_ = page == 1 ? 1 : 0;
    if (firstPage) firstPage->SetActive(page_ == 0);
    if (secondPage) secondPage->SetActive(page_ == 1);
    Refresh();
}

void SettingsPage::StepVolume(bool music, int steps) {
    if (auto* s = SoundManager::instance) s->ClickSound();
    GameSettings& g = Settings();
    float& v = music ? g.musicVolume : g.effectsVolume;
    v = GameSettings::StepVolume(v, steps);
    // A source switched off stays silent: the switch keeps its meaning.
    if (SoundManager* s = SoundManager::instance) {
        const DataManager* d = DataManager::instance;
        if (music && s->BGMSource) s->BGMSource->SetVolume(d && d->bgmOff ? 0 : SoundManager::MusicLevel());
        if (!music && s->SFXSource) s->SFXSource->SetVolume(d && d->sfxOff ? 0 : SoundManager::EffectsLevel());
    }
    Save();
    Refresh();
}

void SettingsPage::ToggleScreenShake() {
    if (auto* s = SoundManager::instance) s->ClickSound();
    Settings().screenShake = !Settings().screenShake;
    Save();
    Refresh();
}

void SettingsPage::ToggleReducedFlash() {
    if (auto* s = SoundManager::instance) s->ClickSound();
    Settings().reducedFlash = !Settings().reducedFlash;
    Save();
    Refresh();
}

void SettingsPage::ToggleRiseMode() {
    if (auto* s = SoundManager::instance) s->ClickSound();
    Settings().riseToggle = !Settings().riseToggle;
    Save();
    Refresh();
}

void SettingsPage::Save() {
    PreferenceStore* store = world().prefs;
    if (!store || !Settings().Save(*store)) Debug::LogAlways("settings: could not be stored; they hold until the game closes");
}

void SettingsPage::Refresh() {
    const GameSettings& g = Settings();
    auto percent = [](float v) { return std::to_string(std::lround(v * 100)) + " %"; };
    if (musicBar) musicBar->fillAmount = g.musicVolume;
    if (effectsBar) effectsBar->fillAmount = g.effectsVolume;
    if (musicValue) musicValue->text = percent(g.musicVolume);
    if (effectsValue) effectsValue->text = percent(g.effectsVolume);
    if (g.screenShake)
        SetLocalized(shakeText, "Screen shake: on", "화면 흔들림: 켜짐", "Tremurul ecranului: pornit", "屏幕震动：开");
    else
        SetLocalized(shakeText, "Screen shake: off", "화면 흔들림: 꺼짐", "Tremurul ecranului: oprit", "屏幕震动：关");
    if (g.reducedFlash)
        SetLocalized(flashText, "Hit flash: reduced", "피격 번쩍임: 약하게", "Sclipire la lovire: redusă", "受击闪光：减弱");
    else
        SetLocalized(flashText, "Hit flash: full", "피격 번쩍임: 보통", "Sclipire la lovire: completă", "受击闪光：正常");
    if (g.riseToggle)
        SetLocalized(riseText, "Rise: tap to start, tap to stop", "상승: 탭하면 시작, 다시 탭하면 멈춤",
                     "Urcare: atinge pentru pornire și oprire", "上升：点一下开始，再点一下停止");
    else
        SetLocalized(riseText, "Rise: hold", "상승: 누르고 있기", "Urcare: ține apăsat", "上升：按住");
}
