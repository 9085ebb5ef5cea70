#pragma once
// The settings panel's second page: music and effects volume, screen shake, reduced hit flash
// and how rising is controlled. Lives on the settings panel; opening the panel always shows
// its first page. Every change is applied at once and kept in the preference store.
#include "engine/engine.h"

class GameManager;

class SettingsPage : public engine::Component {
public:
    GameManager* gameManager = nullptr;
    engine::GameObject* firstPage = nullptr;
    engine::GameObject* secondPage = nullptr;
    engine::Image* musicBar = nullptr;
    engine::Image* effectsBar = nullptr;
    engine::Text* musicValue = nullptr;
    engine::Text* effectsValue = nullptr;
    engine::Text* shakeText = nullptr;
    engine::Text* flashText = nullptr;
    engine::Text* riseText = nullptr;

    void OnEnable() override;

    void ShowPage(int page);  // 0 or 1
    int page() const { return page_; }
    void StepMusic(int steps) { StepVolume(true, steps); }
    void StepEffects(int steps) { StepVolume(false, steps); }
    void ToggleScreenShake();
    void ToggleReducedFlash();
    void ToggleRiseMode();
    // Puts the page's texts and bars in line with the settings, in the current language.
    void Refresh();

private:
    void StepVolume(bool music, int steps);
    void Save();
    int page_ = 0;
};
