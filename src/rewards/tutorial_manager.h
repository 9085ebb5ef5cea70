#pragma once
// The guided first run. Panels come one after another: step 0 in the menu, steps 1 to 3
// during the run (each pauses the game until dismissed), steps 4 and 5 when the tutorial
// box's first two cards have turned, steps 6 to 8 in the menu after the first restart.
// Progress is kept in the record's tutorial[0] (first run over, set by the restart) and
// tutorial[1] (menu steps dismissed).
//
// - The puff stays locked (puffTutorial) from the start of the tutorial run until step 3
//   shows. Every scene start that is not a tutorial run clears the lock, so a first run
//   that ended before step 3 does not leave the puff dead for the rest of the process.
// - Steps 1 to 3 and the box follow each other by delayed calls in game time ("Tutorial_1",
//   "Tutorial_2", "Tutorial_3", "SpawnBox"): they count only while the run moves.
// - Each of steps 1 to 3 holds one stop of the pause counter while it is shown.
#include "engine/engine.h"
#include "rewards/reward_content.h"

#include <array>

class ShopManager;
class BoxcardManager;

class TutorialManager : public engine::Component {
public:
    struct TutorialList {
        engine::GameObject* tutorialGB = nullptr;
        engine::Text* explanationText = nullptr;
        engine::Button* button = nullptr;  // the panel's own button
    };

    // While set, the tutorial holds the puff back. Process-wide, never stored.
    static bool puffTutorial;

    ShopManager* shopManager = nullptr;
    BoxcardManager* boxcardManager = nullptr;
    std::array<TutorialList, rewards::kTutorialSteps> tutorialList{};
    engine::GameObject* tutorialStartButton = nullptr;
    engine::Prefab box;  // the reward box placed in the tutorial run
    engine::Text* boxcard0Text = nullptr;
    engine::Text* boxcard1Text = nullptr;
    rewards::TutorialTable table;

    TutorialManager();
    void Start() override;

    void TutorialButton_0();
    void TutorialStartButton_0();
    void TutorialButton_1();
    void TutorialButton_2();
    void TutorialButton_3();
    void Tutorial_4_Boxcard0();
    void Tutorial_4_Boxcard0_ButtonClick();
    void Tutorial_5_Boxcard1();
    void Tutorial_5_Boxcard1_ButtonClick();
    void TutorialButton_6();
    void TutorialButton_7();
    void TutorialButton_8();

    int tutorial7ClickNumber() const { return tutorial7ClickNumber_; }
    // The step whose panel is shown, or -1 (the pilot and tests read it).
    int ShownStep() const;

private:
    void SetTutorialText();
    void SetStepText(int step, int entry);
    void ShowStep(int step, bool on);
    void Tutorial_1();
    void Tutorial_2();
    void Tutorial_3();
    void SpawnBox();

    int tutorial7ClickNumber_ = 0;
};
