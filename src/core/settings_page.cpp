/*
 * Edits the player's settings and keeps them in force. The page's handlers share one path: change
 * Settings(), apply the effect where something must be told, Save, then Refresh, which rewrites
 * the labels from the settings. Rebinding spans frames: StartRebind opens a capture on the world's
 * bindings, Update waits for a name to arrive, and TakeRebind accepts or refuses it.
 * SettingsKeeper applies the stored values at the start, then watches for window changes made
 * elsewhere and notes the run's slowest speed.
 */
#include "core/settings_page.h"

#include "core/game_manager.h"
#include "core/run_stats.h"
#include "data/data_manager.h"
#include "data/save_and_load.h"
#include "data/settings.h"
#include "sound/sound_manager.h"
#include "text/translate.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

using namespace engine;

namespace {

// NextLanguage steps through these in order and wraps at the end, so the order here is the order
// the player sees.
const char* const kLanguageCodes[] = {"", "en", "ko", "ro", "zh"};

// The controller's names are lower case and long; players know the letters on the pad.
std::string ButtonLabel(const std::string& b) {
    if (b == "leftshoulder") return "LB";
    if (b == "rightshoulder") return "RB";
    if (b == "leftstick") return "LS";
    if (b == "rightstick") return "RS";
    std::string out = b;
    // toupper is undefined for negative values, hence the cast to unsigned char first. Other names
    // just gain a capital: "start" becomes "Start".
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

std::string Joined(const std::vector<std::string>& names, bool buttons) {
    std::string out;
    // The separator is added once there is text before it, so one name stands alone and an empty
    // list gives an empty string.
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + (buttons ? ButtonLabel(n) : n);
    return out;
}

// The index is the action number used by rebinding_, refusal_ and the binding lists. Anything past
// 1 reads as Pause.
const char* ActionName(size_t i) {
    switch (i) {
    case 0: return ByLanguage("Rise", "상승", "Urcare", "上升");
    case 1: return ByLanguage("Puff", "숨", "Suflu", "气息");
    default: return ByLanguage("Pause", "일시정지", "Pauză", "暂停");
    }
}

} // namespace

void SettingsPage::OnEnable() { ShowPage(0); }

// Closing the page mid-rebind must end the capture, or the world's bindings would stay in
// capturing mode.
void SettingsPage::OnDisable() { EndRebind(); }

void SettingsPage::ShowPage(int page) {
    // Ends a pending rebind before the page turns, so a later key press is not taken for an action
    // whose prompt is out of sight.
    EndRebind();
    page_ = std::clamp(page, 0, 2);
    if (firstPage) firstPage->SetActive(page_ == 0);
    if (secondPage) secondPage->SetActive(page_ == 1);
    if (thirdPage) thirdPage->SetActive(page_ == 2);
    // Old refusals go before Refresh, which would otherwise print them again in place of the
    // bindings.
    refusal_ = {};
    Refresh();
}

void SettingsPage::StepVolume(bool music, int steps) {
    if (auto* s = SoundManager::instance) s->ClickSound();
    GameSettings& g = Settings();
    // A reference, so the step below writes straight into the chosen setting.
    float& v = music ? g.musicVolume : g.effectsVolume;
    v = GameSettings::StepVolume(v, steps);
    // A source switched off stays silent: the switch keeps its meaning.
    if (SoundManager* s = SoundManager::instance) {
        const DataManager* d = DataManager::instance;
        // With the music switched off the source gets 0, while the stored volume and its bar still
        // move. Effects follow the same rule.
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
    // Nothing to apply here: the health warning reads this setting each frame.
    Settings().reducedFlash = !Settings().reducedFlash;
    Save();
    Refresh();
}

void SettingsPage::ToggleRiseMode() {
    if (auto* s = SoundManager::instance) s->ClickSound();
    // The player's rise check reads the mode each frame, so the change holds from the next one.
    Settings().riseToggle = !Settings().riseToggle;
    Save();
    Refresh();
}

void SettingsPage::ToggleLargeHudText() {
    if (auto* s = SoundManager::instance) s->ClickSound();
    Settings().largeHudText = !Settings().largeHudText;
    // Font sizes are set once, not read each frame, so the keeper has to resize the texts now.
    if (keeper) keeper->ApplyHudText();
    Save();
    Refresh();
}

void SettingsPage::NextGameSpeed() {
    if (auto* s = SoundManager::instance) s->ClickSound();
    Settings().gameSpeed = GameSettings::NextGameSpeed(Settings().gameSpeed);
    SettingsKeeper::ApplyGameSpeed(world());
    Save();
    Refresh();
}

void SettingsPage::NextLanguage() {
    if (auto* s = SoundManager::instance) s->ClickSound();
    std::string& lang = Settings().language;
    // A stored code not in the list counts as position 0, so the next choice is "en". From "zh",
    // (4 + 1) % 5 wraps to 0.
    size_t at = 0;
    for (size_t i = 0; i < std::size(kLanguageCodes); ++i)
        if (lang == kLanguageCodes[i]) at = i;
    lang = kLanguageCodes[(at + 1) % std::size(kLanguageCodes)];
    // The player's choice on this page is their latest word: it outranks a --lang given at start.
    SaveAndLoad::SetLanguageOverride("");
    if (SaveAndLoad::instance) SaveAndLoad::instance->SetLanguage();
    RelabelScene(world());
    Save();
    // Last on purpose: Refresh appends values and words to the labels and needs the new language
    // already set.
    Refresh();
}

void SettingsPage::ToggleFullscreen() {
    if (auto* s = SoundManager::instance) s->ClickSound();
    Settings().fullscreen = !Settings().fullscreen;
    if (keeper) keeper->ApplyFullscreen();
    Save();
    Refresh();
}

void SettingsPage::StartRebind(int action) {
    // Only the three actions that ActionName knows; anything else would index past them in
    // TakeRebind.
    if (action < 0 || action > 2) return;
    if (auto* s = SoundManager::instance) s->ClickSound();
    refusal_ = {};
    rebinding_ = action;
    InputBindings& b = world().bindings;
    b.capturing = true;
    // Leftover names are cleared, or Update would take an old press as the answer to this prompt.
    b.capturedKey.clear();
    b.capturedButton.clear();
    Refresh();
}

void SettingsPage::EndRebind() {
    // Does nothing when no rebind is open, so ShowPage and OnDisable can call it at any time.
    if (rebinding_ < 0) return;
    rebinding_ = -1;
    InputBindings& b = world().bindings;
    b.capturing = false;
    b.capturedKey.clear();
    b.capturedButton.clear();
}

void SettingsPage::Update() {
    if (rebinding_ < 0) return;
    InputBindings& b = world().bindings;
    // Copies: ending the capture clears what the platform handed over.
    if (!b.capturedKey.empty()) TakeRebind(false, std::string(b.capturedKey));
    else if (!b.capturedButton.empty()) TakeRebind(true, std::string(b.capturedButton));
}

void SettingsPage::TakeRebind(bool button, std::string name) {
    // Read before EndRebind, which sets rebinding_ back to -1.
    const size_t action = static_cast<size_t>(rebinding_);
    EndRebind();
    // Cancelling leaves the binding as it was and writes no refusal, so the line returns to the
    // current keys.
    const bool cancel = button ? name == "back" : (name == "Escape" || name == "AC Back");
    if (!cancel) {
        const std::string shown = button ? ButtonLabel(name) : name;
        const InputBindings current = Settings().Bindings();
        // Looks up who holds the name now. Pressing the key an action already has is no conflict
        // and goes through to the last branch.
        auto owner = button ? current.ActionOfButton(name) : current.ActionOfKey(name);
        // Reserved names are tested before ownership, so a name that is both reserved and in use
        // gets the reserved message.
        if (button ? InputBindings::ReservedButton(name) : InputBindings::ReservedKey(name)) {
            refusal_[action] = shown + ByLanguage(" is kept for the game", ": 바꿀 수 없는 키입니다",
                                                  " nu poate fi folosită", " 不能使用");
        } else if (owner && static_cast<size_t>(*owner) != action) {
            const std::string other = ActionName(static_cast<size_t>(*owner));
            refusal_[action] = shown + ByLanguage(" is already ", ": 이미 ", " e deja pentru ", " 已用于") + other +
                               ByLanguage("'s", "에 쓰입니다", "", "");
        } else {
            (button ? Settings().button : Settings().key)[action] = name;
            // Puts the new binding to work at once; the capture has ended by now, so the flag
            // ApplyBindings carries over is false.
            SettingsKeeper::ApplyBindings(world());
            Save();
        }
    }
    if (auto* s = SoundManager::instance) s->ClickSound();
    Refresh();
}

void SettingsPage::Save() {
    PreferenceStore* store = world().prefs;
    // A missing store and a failed write end the same way: one log line, with the changed value
    // still in memory.
    if (!store || !Settings().Save(*store)) Debug::LogAlways("settings: could not be stored; they hold until the game closes");
}

void SettingsPage::Refresh() {
    const GameSettings& g = Settings();
    // Rounds instead of cutting off: 0.7 is stored slightly low in a float and must still read 70
    // %.
    auto percent = [](float v) { return std::to_string(std::lround(v * 100)) + " %"; };
    if (musicBar) musicBar->fillAmount = g.musicVolume;
    if (effectsBar) effectsBar->fillAmount = g.effectsVolume;
    if (musicValue) musicValue->text = percent(g.musicVolume);
    if (effectsValue) effectsValue->text = percent(g.effectsVolume);
    if (g.screenShake)
        SetLocalized(shakeText, "Screen shake: on", "화면 흔들림: 켜짐", "Tremur ecran: pornit", "屏幕震动：开");
    else
        SetLocalized(shakeText, "Screen shake: off", "화면 흔들림: 꺼짐", "Tremur ecran: oprit", "屏幕震动：关");
    if (g.reducedFlash)
        SetLocalized(flashText, "Hit flash: reduced", "피격 번쩍임: 약하게", "Sclipire: redusă", "受击闪光：减弱");
    else
        SetLocalized(flashText, "Hit flash: full", "피격 번쩍임: 보통", "Sclipire: completă", "受击闪光：正常");
    if (g.riseToggle)
        SetLocalized(riseText, "Rise: tap to start, tap to stop", "상승: 탭하면 시작, 다시 탭하면 멈춤",
                     "Urcare: atinge pentru pornire și oprire", "上升：点一下开始，再点一下停止");
    else
        SetLocalized(riseText, "Rise: hold", "상승: 누르고 있기", "Urcare: ține apăsat", "上升：按住");
    if (g.largeHudText)
        SetLocalized(largeTextText, "HUD text: large", "HUD 글자: 크게", "Text HUD: mare", "界面文字：大");
    else
        SetLocalized(largeTextText, "HUD text: normal", "HUD 글자: 보통", "Text HUD: normal", "界面文字：正常");
    if (speedText) {
        // Sets the label afresh before the value is added, so repeated refreshes do not pile up
        // percentages.
        SetLocalized(speedText, "Speed: ", "게임 속도: ", "Viteză: ", "速度：");
        speedText->text += percent(g.gameSpeed);
        // A slower run is kept off the leaderboard: say so where the choice is made.
        if (g.gameSpeed != 1)
            speedText->text += ByLanguage(" (unranked)", " (랭킹 제외)", " (neclasat)", "（不计排行）");
    }
    if (languageText) {
        SetLocalized(languageText, "Language: ", "언어: ", "Limba: ", "语言：");
        if (g.language == "en") languageText->text += "English";
        else if (g.language == "ko") languageText->text += "한국어";
        else if (g.language == "ro") languageText->text += "Română";
        else if (g.language == "zh") languageText->text += "中文";
        else languageText->text += ByLanguage("system", "시스템 설정", "ca sistemul", "跟随系统");
    }
    if (g.fullscreen)
        SetLocalized(fullscreenText, "Fullscreen: on", "전체 화면: 켜짐", "Ecran complet: pornit", "全屏：开");
    else
        SetLocalized(fullscreenText, "Fullscreen: off", "전체 화면: 꺼짐", "Ecran complet: oprit", "全屏：关");
    const InputBindings b = g.Bindings();
    // The index also reaches into refusal_ and the binding lists, so bindingText must not be
    // longer than those.
    for (size_t i = 0; i < bindingText.size(); ++i) {
        Text* t = bindingText[i];
        if (!t) continue;
        SetLocalized(t, "", "", "", "");
        std::string line = std::string(ActionName(i)) + ByLanguage(": ", ": ", ": ", "：");
        // One line shows one of three things, in this order: the prompt while waiting, the last
        // refusal, or the current keys and pad buttons.
        if (rebinding_ == static_cast<int>(i))
            line += ByLanguage("press a key or button (Escape cancels)", "키나 버튼을 누르세요 (Esc: 취소)",
                               "apasă o tastă sau un buton (Escape anulează)", "请按一个键或按钮（Esc 取消）");
        else if (!refusal_[i].empty())
            line += refusal_[i];
        else
            line += Joined(b.keys[i], false) + "  ·  " + ByLanguage("pad ", "패드 ", "controler ", "手柄 ") +
                    Joined(b.buttons[i], true);
        t->text = line;
    }
}

// --- Keeping the settings applied ---------------------------------------------------------

void SettingsKeeper::ApplyBindings(World& w) {
    // The assignment below replaces the whole object, so the capture flag is carried across it; an
    // open capture would otherwise end unnoticed.
    const bool capturing = w.bindings.capturing;
    w.bindings = Settings().Bindings();
    w.bindings.capturing = capturing;
}

void SettingsKeeper::ApplyGameSpeed(World& w) {
    // A stopped game (a panel open) takes the speed when it goes on.
    if (w.timeScale() != 0) w.SetTimeScale(Settings().gameSpeed);
}

void SettingsKeeper::ApplyHudText() {
    if (!gameManager) return;
    Text* texts[] = {gameManager->healthText, gameManager->goldText, gameManager->distanceText, gameManager->puffNumberText};
    // Base sizes are read once, before any scaling. Measuring again would compound: 40 becomes 52,
    // and from there 67.6 instead of going back to 40.
    if (!measured_)
        for (size_t i = 0; i < std::size(texts); ++i) baseSizes_[i] = texts[i] ? texts[i]->fontSize : 0;
    measured_ = true;
    const float scale = Settings().largeHudText ? 1.3f : 1;
    for (size_t i = 0; i < std::size(texts); ++i)
        if (texts[i]) texts[i]->fontSize = baseSizes_[i] * scale;
}

void SettingsKeeper::ApplyFullscreen() {
    Host* host = world().host;
    if (!host) return;
    if (host->Fullscreen() != Settings().fullscreen) host->SetFullscreen(Settings().fullscreen);
    // Stores what the host reports, not what was asked for, so Update does not take this change
    // for one made by the player.
    seenFullscreen_ = host->Fullscreen();
}

void SettingsKeeper::Start() {
    ApplyBindings(world());
    ApplyGameSpeed(world());
    ApplyHudText();
    ApplyFullscreen();
}

void SettingsKeeper::Update() {
    // F11 or the window manager changed the window: that is the player's choice too.
    if (Host* host = world().host) {
        const bool now = host->Fullscreen();
        // Compares with the last state seen, so the setting is touched when the window changes,
        // not on every frame.
        if (now != seenFullscreen_) {
            seenFullscreen_ = now;
            // If the window has merely caught up with the setting, there is nothing new to store.
            if (now != Settings().fullscreen) {
                Settings().fullscreen = now;
                if (PreferenceStore* s = world().prefs) Settings().Save(*s);
            }
        }
    }
    // A run counts at the slowest speed any part of it was played at.
    if (GameManager::gameStart && gameManager && !gameManager->gameOver) {
        RunStats& stats = gameManager->stats;
        // The minimum only goes down: full speed, then 0.8 for a moment, then full speed again
        // leaves 0.8 for the run.
        stats.gameSpeed = std::min(stats.gameSpeed, Settings().gameSpeed);
    }
}
