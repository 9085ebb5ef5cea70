#pragma once
// The one scene of the game, built from the content files: what a scene file does in an
// editor. Every scene load builds it anew; the four persistent managers keep their first
// copies and the later ones remove themselves.
#include "engine/engine.h"
#include "scene/tables.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class GameManager;
class Player;
class Spawner;
class ObjectPooler;
class StartAnimation;
class BGMove;
class ShopPanel;
class CardManager;
class SettingsPage;
class RunFeedback;
class ResultCount;

namespace scene {

// Scene objects tests and the pilot reach directly.
struct SceneRefs {
    GameManager* gameManager = nullptr;
    Player* player = nullptr;
    Spawner* spawner = nullptr;
    ObjectPooler* pooler = nullptr;
    StartAnimation* startAnimation = nullptr;
    BGMove* bgMove = nullptr;
    CardManager* cardManager = nullptr;
    engine::Button* startButton = nullptr;
    engine::Button* restartButton = nullptr;
    engine::Button* puffButton = nullptr;
    engine::Button* titleCloseButton = nullptr;
    engine::Button* foundBoxYesButton = nullptr;
    engine::Button* foundBoxNoButton = nullptr;
    engine::Button* unlockCloseButton = nullptr;
    engine::Button* reviewNoButton = nullptr;
    engine::Button* settingButton = nullptr;
    // The settings' second page and its controls.
    SettingsPage* settingsPage = nullptr;
    engine::Button *settingsMoreButton = nullptr, *settingsBackButton = nullptr;
    engine::Button *musicDownButton = nullptr, *musicUpButton = nullptr;
    engine::Button *effectsDownButton = nullptr, *effectsUpButton = nullptr;
    engine::Button *shakeButton = nullptr, *flashButton = nullptr, *riseModeButton = nullptr;
    engine::Button *largeTextButton = nullptr, *gameSpeedButton = nullptr;
    // The third page: language, fullscreen and the rebinding rows (rise, puff, pause).
    engine::Button *settingsControlsButton = nullptr, *settingsControlsBackButton = nullptr;
    engine::Button *languageButton = nullptr, *fullscreenButton = nullptr;
    std::array<engine::Button*, 3> rebindButtons{};
    engine::Button* resumeButton = nullptr;
    engine::Button* giveUpButton = nullptr;
    engine::Button* quitYesButton = nullptr;
    engine::Button* quitNoButton = nullptr;
    ShopPanel* shopPanel = nullptr;
    engine::Button* shopButton = nullptr;
    engine::Button* shopCloseButton = nullptr;
    std::array<engine::Button*, 3> shopTabButtons{};
    engine::FocusNavigator* focus = nullptr;
    RunFeedback* feedback = nullptr;
    ResultCount* resultCount = nullptr;
};

// The builder to give World::SetSceneBuilder. `refs` is refreshed at every build.
std::function<void(engine::World&)> MakeSceneBuilder(const Content& content, SceneRefs& refs);

// Reads every sprite's size (width/height at 100 px per world unit) from the SVG files of
// a folder into the sprite catalog. Returns the number of sprites found.
int RegisterSpriteSizes(const std::string& spriteDir);

} // namespace scene
