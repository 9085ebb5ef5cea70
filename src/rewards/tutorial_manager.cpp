/*
 * Shows the guide's panels in turn, opened by a scene start, a button, a delayed call or an
 * outside caller such as the one for the two cards. Start reads the two stored flags to choose
 * between the run's panels, the menu's panels and none. During the run a panel takes a stop of the
 * game when it appears, and its button's handler gives that stop back before it queues what
 * follows. The last menu button sets the flag that ends the guide.
 */
#include "rewards/tutorial_manager.h"

#include "data/data_manager.h"
#include "data/save_and_load.h"
#include "rewards/boxcard_manager.h"
#include "shop/shop_manager.h"
#include "sound/sound_manager.h"
#include "text/translate.h"

using namespace engine;

bool TutorialManager::puffTutorial = false;

namespace {
void Click() {
    if (auto* s = Sound()) s->ClickSound();
}
} // namespace

// The names registered here are the strings handed to Invoke further down; the two must stay equal
// for a delayed step to be found.
TutorialManager::TutorialManager() {
    RegisterCall("Tutorial_1", [this] { Tutorial_1(); });
    RegisterCall("Tutorial_2", [this] { Tutorial_2(); });
    RegisterCall("Tutorial_3", [this] { Tutorial_3(); });
    RegisterCall("SpawnBox", [this] { SpawnBox(); });
}

void TutorialManager::Start() {
    const auto& t = DataManager::instance->tutorial;
    // Texts are filled in only while some part of the guide is still to come.
    if (!t[0] || !t[1]) SetTutorialText();
    if (!t[0]) {
        puffTutorial = true;
        ShowStep(0, true);
    } else {
        // Only the tutorial run locks the puff; a first run that ended before its puff step
        // must not keep the lock for the rest of the process.
        puffTutorial = false;
        if (!t[1]) ShowStep(6, true);
    }
}

// Puts one of a step's texts on its panel in the current language. With no text widget, or an
// entry past the end of the list, the panel keeps what it had: entry 1 of a step with one text
// changes nothing.
void TutorialManager::SetStepText(int step, int entry) {
    Text* t = tutorialList[static_cast<size_t>(step)].explanationText;
    const auto& texts = table.steps[static_cast<size_t>(step)].texts;
    if (!t || entry >= static_cast<int>(texts.size())) return;
    if (SaveAndLoad::languageNum == 3 && shopManager) t->font = shopManager->arialFont;
    t->text = texts[static_cast<size_t>(entry)].For(SaveAndLoad::languageNum);
}

void TutorialManager::SetTutorialText() {
    for (int i = 0; i < rewards::kTutorialSteps; ++i) SetStepText(i, 0);
    if (SaveAndLoad::languageNum == 3 && shopManager)
        for (Text* t : {boxcard0Text, boxcard1Text})
            if (t) t->font = shopManager->arialFont;
    // The two card captions are taken from the first normal hat and from item 1, which is
    // "moreGold" in kItemKeys.
    if (boxcard0Text && shopManager) {
        const auto& h = shopManager->normalHatPro[0];
        boxcard0Text->text = h.name.For(SaveAndLoad::languageNum);
    }
    if (boxcard1Text && boxcardManager)
        boxcard1Text->text = boxcardManager->table.items[1].name.For(SaveAndLoad::languageNum);
}

void TutorialManager::ShowStep(int step, bool on) {
    if (GameObject* g = tutorialList[static_cast<size_t>(step)].tutorialGB) g->SetActive(on);
}

// Scans upward from step 0, so the lowest step wins if two panels are on. A panel under an
// inactive parent does not count as shown.
int TutorialManager::ShownStep() const {
    for (int i = 0; i < rewards::kTutorialSteps; ++i) {
        GameObject* g = tutorialList[static_cast<size_t>(i)].tutorialGB;
        if (g && g->activeInHierarchy()) return i;
    }
    return -1;
}

void TutorialManager::TutorialButton_0() {
    Click();
    SetStepText(0, 1);
    if (tutorialStartButton) tutorialStartButton->SetActive(true);
    if (Button* b = tutorialList[0].button) b->interactable = false;
}

void TutorialManager::TutorialStartButton_0() {
    ShowStep(0, false);
    Invoke("Tutorial_1", 3);
}

void TutorialManager::Tutorial_1() {
    SaveAndLoad::instance->TimeScaleStopController();
    ShowStep(1, true);
}

void TutorialManager::TutorialButton_1() {
    Click();
    // Gives back the stop taken by Tutorial_1. If it were kept, the game would stay paused and the
    // delay before step 2 would not run down.
    SaveAndLoad::instance->TimeScaleRestoreController();
    ShowStep(1, false);
    Invoke("Tutorial_2", 3);
}

void TutorialManager::Tutorial_2() {
    SaveAndLoad::instance->TimeScaleStopController();
    ShowStep(2, true);
}

void TutorialManager::TutorialButton_2() {
    Click();
    SaveAndLoad::instance->TimeScaleRestoreController();
    ShowStep(2, false);
    Invoke("Tutorial_3", 3);
}

void TutorialManager::Tutorial_3() {
    puffTutorial = false;
    SaveAndLoad::instance->TimeScaleStopController();
    ShowStep(3, true);
}

void TutorialManager::TutorialButton_3() {
    SaveAndLoad::instance->TimeScaleRestoreController();
    ShowStep(3, false);
    Invoke("SpawnBox", 2);
}

void TutorialManager::SpawnBox() {
    if (box) world().Instantiate(box, {table.spawnPos.x, table.spawnPos.y, 0}, 0);
}

void TutorialManager::Tutorial_4_Boxcard0() { ShowStep(4, true); }

void TutorialManager::Tutorial_4_Boxcard0_ButtonClick() {
    Click();
    ShowStep(4, false);
}

void TutorialManager::Tutorial_5_Boxcard1() { ShowStep(5, true); }

void TutorialManager::Tutorial_5_Boxcard1_ButtonClick() {
    Click();
    ShowStep(5, false);
}

void TutorialManager::TutorialButton_6() {
    ShowStep(6, false);
    ShowStep(7, true);
}

// The first click brings the second text, the second moves on to step 8, and later clicks do
// nothing because the count is past 2.
void TutorialManager::TutorialButton_7() {
    tutorial7ClickNumber_ += 1;
    if (tutorial7ClickNumber_ == 1) {
        Click();
        SetStepText(7, 1);
    } else if (tutorial7ClickNumber_ == 2) {
        Click();
        ShowStep(7, false);
        ShowStep(8, true);
    }
}

// Once this flag joins tutorial[0], Start opens no panel at later scene starts.
void TutorialManager::TutorialButton_8() {
    ShowStep(8, false);
    DataManager::instance->tutorial[1] = true;
}
