#pragma once
// A reward box, dealt as four face-down cards. Each card hides gold, a consumable item or a
// hat; a tap turns it over, and it pays at the moment it shows its face. Once all four are
// turned the panel closes: the shop refreshes what hats and sets give, the record is saved,
// and either the next box of the series opens or the caller's screen comes back.
//
// - Clock: card turns run on real time (unscaledDeltaTime), because the result screen holds
//   the time scale at 0 while its boxes are opened.
// - ShowBox(n, isResult) opens a series of n boxes (at least one); with isResult the result
//   panel is shown after the last.
// - CloseBoxcardPanel does nothing until four cards have been tapped.
// - While the first run is not over (tutorial[0] false) the box is the fixed tutorial box
//   (hat 0, item 1, two gold cards) and cards 0 and 1 each open their tutorial step when
//   they finish turning.
// - Random draws come from the world's seeded source.
#include "engine/engine.h"
#include "rewards/reward_content.h"

#include <array>
#include <string>

class RunContext;
class ShopManager;
class TutorialManager;

class BoxcardManager : public engine::Component {
public:
    // One card slot of the panel.
    struct BoxcardList {
        engine::GameObject* boxCard = nullptr;  // turned about its vertical axis
        engine::Image* cardBGImage = nullptr;
        engine::Image* cardItemImage = nullptr;
        engine::GameObject* nameTextGB = nullptr;
        engine::Text* nameText = nullptr;
        engine::GameObject* goldTextGB = nullptr;
        engine::Text* goldText = nullptr;
        engine::Button* cardButton = nullptr;
        rewards::Prize selectedNumber = rewards::Prize::Gold;
        double rewardGold = 0;
        int consumableItemNumber = 0;
        int hatNumber = 0;
        // Degrees about the vertical axis, in [0, 360): 0 is flat (face-down before the turn,
        // face-up after it), 90 edge-on.
        float rotation = 0;
    };

    engine::GameObject* showBoxPanel = nullptr;
    engine::GameObject* boxcardPanel = nullptr;
    engine::Button* closeButton = nullptr;
    RunContext* gameManager = nullptr;
    ShopManager* shopManager = nullptr;
    TutorialManager* tutorialManager = nullptr;
    std::array<BoxcardList, 4> boxcardList{};
    // The scene's numbers and pictures: speeds, probabilities, hat bounds, sprites, items.
    rewards::BoxcardTable table;

    BoxcardManager();

    void ShowBox(int repeatNumber, bool isResult);
    void ShuffleCard();
    void ClickVeiledBoxcard(int number);
    void CloseBoxcardPanel();

    // F(g): how much a gate level multiplies gold prizes.
    static float ReturnGateLevelIncreaseFactor(int level);
    // The gold a hat already owned pays instead of the hat.
    double ChangeHatToGold(int hatNumber);
    int SelectHatByGateLevel();

    int selectedCardNumber() const { return selectedCardNumber_; }
    int repeatNum() const { return repeatNum_; }
    bool openBoxByResult() const { return openBoxByResult_; }
    // True while a card is still turning.
    bool turning() const { return turning_ > 0; }

private:
    void InitCardSetting();
    void CardBoxTutorial();
    void DealGold(BoxcardList& c);
    void DealItem(BoxcardList& c, int kind);
    void DealHat(BoxcardList& c, int hat);
    void SetRotation(BoxcardList& c, float degrees);
    engine::Task RotateBoxcard(int number);
    void Reveal(BoxcardList& c);
    void AchieveReward(int boxcardNumber);
    std::string HatName(int hat) const;
    std::string HatSprite(int hat) const;

    int selectedCardNumber_ = 0;
    int repeatNum_ = 1;
    bool openBoxByResult_ = false;
    int turning_ = 0;
};
