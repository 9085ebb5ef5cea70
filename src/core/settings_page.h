#pragma once
// The settings panel's further pages, and what keeps the settings applied.
//
// - Second page: music and effects volume, screen shake, reduced hit flash, larger HUD text,
//   game speed and how rising is controlled. Third page: the language, fullscreen and the
//   key and controller button of rise, puff and pause. Opening the panel always shows its
//   first page. Every change is applied at once and kept in the preference store.
// - Rebinding: pressing an action's row asks for a key or button; the next one pressed
//   becomes that action's (a key replaces the keyboard's set, a button the controller's).
//   Escape or the controller's Back cancels. A reserved key, or one another action already
//   has, is refused and the row says why; the old binding stays.
// - SettingsKeeper lives on an object that is always active: at every scene start it puts
//   the bindings, the game speed, fullscreen and the HUD's text size in place, and it keeps
//   the stored fullscreen in step when a key (F11) changes the window.
#include "engine/engine.h"

#include <array>
#include <string>

class GameManager;
class SettingsKeeper;

class SettingsPage : public engine::Component {
public:
    GameManager* gameManager = nullptr;
    SettingsKeeper* keeper = nullptr;
    engine::GameObject* firstPage = nullptr;
    engine::GameObject* secondPage = nullptr;
    engine::GameObject* thirdPage = nullptr;
    engine::Image* musicBar = nullptr;
    engine::Image* effectsBar = nullptr;
    engine::Text* musicValue = nullptr;
    engine::Text* effectsValue = nullptr;
    engine::Text* shakeText = nullptr;
    engine::Text* flashText = nullptr;
    engine::Text* riseText = nullptr;
    engine::Text* largeTextText = nullptr;
    engine::Text* speedText = nullptr;
    engine::Text* languageText = nullptr;
    engine::Text* fullscreenText = nullptr;
    std::array<engine::Text*, 3> bindingText{};

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ShowPage(int page);  // 0, 1 or 2
    int page() const { return page_; }
    void StepMusic(int steps) { StepVolume(true, steps); }
    void StepEffects(int steps) { StepVolume(false, steps); }
    void ToggleScreenShake();
    void ToggleReducedFlash();
    void ToggleRiseMode();
    void ToggleLargeHudText();
    void NextGameSpeed();
    // System, English, Korean, Romanian, Chinese, and round again.
    void NextLanguage();
    void ToggleFullscreen();
    // Waits for the next key or button for rise (0), puff (1) or pause (2).
    void StartRebind(int action);
    int rebinding() const { return rebinding_; }
    // Puts the page's texts and bars in line with the settings, in the current language.
    void Refresh();

private:
    void StepVolume(bool music, int steps);
    void Save();
    void EndRebind();
    void TakeRebind(bool button, std::string name);
    int page_ = 0;
    int rebinding_ = -1;
    // What a row says instead of its binding after a refusal, until the next change.
    std::array<std::string, 3> refusal_;
};

class SettingsKeeper : public engine::Component {
public:
    GameManager* gameManager = nullptr;

    void Start() override;
    void Update() override;
    // Each puts one setting into the running game.
    static void ApplyBindings(engine::World& w);
    static void ApplyGameSpeed(engine::World& w);
    void ApplyHudText();
    void ApplyFullscreen();

private:
    bool seenFullscreen_ = false;
    std::array<float, 4> baseSizes_{};
    bool measured_ = false;
};
