#pragma once
// The mutation cards: the level-up panel, the draw, and what each of the 21 cards does.
// The same effects serve the hats' cards at the start of a run and the syringe after a hit.
//
// - ShuffleAndShowCard: offers up to three cards below their maximum level (never the
//   mother maggot while further choices are pending). It stops the run's time through the
//   pause counter until 1.5 s of real time after the pick; with no card left to offer it
//   opens nothing and stops nothing. The buttons wake after 0.3 s of real time.
// - SelectCardAndApplyAbility(num): the tapped card stays, the other two burst, the card
//   applies, and after 1.5 s of real time the panel closes and a pending choice opens.
// - ApplyCardAbility(num): one pick of card num (L = its level before the pick), then the
//   level rises by one. Factors are single-precision powers of the level.
// - The syringe (after each hit), the rotten-maggot cycle and the magnet's radius are
//   the timed effects that belong to cards rather than to a skill object.
#include "engine/engine.h"
#include "mutations/card_table.h"

#include <array>
#include <string>
#include <vector>

class RunContext;
class Maggot;
class Tongue;
class Overseer;
class Infestor;
class RainOfFlesh;

// Which card a card object stands for; equal to its index in CardManager::cardList.
class CardInfo : public engine::Component {
public:
    int cardNumber = 0;
};

class CardManager : public engine::Component {
public:
    struct CardList {
        engine::GameObject* cardGameObject = nullptr;
        engine::Text* cardTitleText = nullptr;
        engine::Text* cardExplanationText = nullptr;
    };

    // --- Panel ---------------------------------------------------------------------------
    engine::Text* cardPanelTitleText = nullptr;
    engine::GridLayout* gridlayoutGroup = nullptr;
    std::array<engine::GameObject*, 3> cardDestroyedGameObject{};  // burst per display slot
    std::vector<CardProperty> cardProperty;  // the card table, in card order
    std::vector<CardList> cardList;          // same index as cardProperty
    engine::GameObject* cardPanel = nullptr;  // the back key is ignored while it is shown
    engine::Image* levelUpFlash = nullptr;    // the moment of the level-up

    // --- Ability objects -------------------------------------------------------------------
    Maggot* player = nullptr;
    engine::SpriteRenderer* carpace = nullptr;
    std::array<engine::GameObject*, 3> unicorn{};
    engine::SpriteRenderer* hedgehog = nullptr;
    engine::GameObject* thirdEye = nullptr;  // the eye on the forehead that the shots leave
    Tongue* tongue = nullptr;
    engine::SpriteRenderer* syringe = nullptr;
    engine::SpriteRenderer* rottenMaggot = nullptr;
    engine::SpriteRenderer* magnetSprite = nullptr;
    engine::GameObject* magnet = nullptr;
    engine::CircleCollider* magnetCollider = nullptr;
    Overseer* overseer = nullptr;
    Infestor* infestor = nullptr;
    std::array<engine::GameObject*, 3> orbitingTeratoma{};
    std::array<engine::GameObject*, 3> orbitingSpine{};
    engine::GameObject* motherMaggot = nullptr;
    RainOfFlesh* rainOfFlesh = nullptr;

    // Read by GameManager::TakeDamage, which ignores all damage while it is set.
    bool rottenMaggotInvincibile = false;
    float syringeDefenseUpAmount = 0;

    // --- Engine hooks ------------------------------------------------------------------------
    void Awake() override;
    void Start() override;

    // --- Operations ---------------------------------------------------------------------------
    void ShuffleAndShowCard();
    void SelectCardAndApplyAbility(int num);
    void ApplyCardAbility(int num);
    void ActivateSyringe();

    // Read by tests, the pilot and the report.
    int shuffleCalls = 0;  // ShuffleAndShowCard calls, whether or not a panel opened
    std::vector<int> appliedCards;  // every card applied this run (hats, picks), in order
    const std::array<int, 3>& selectedCardNumber() const { return selectedCardNumber_; }
    int shownCards() const { return shownCards_; }
    bool buttonsInteractable() const;
    static float MagneticRadius(int level);
    bool syringeEffectRunning() const { return isSyringeEffectActivate_; }
    float rottenMaggotRemainTime() const { return rottenMaggotRemainTime_; }

private:
    // One effect per card of card_list.h; `level` is the card's level before the pick.
#define QUORVELLE_CARD_EFFECT(id, key, looks, amount, cap) void Apply##id(int level);
    QUORVELLE_CARDS(QUORVELLE_CARD_EFFECT)
#undef QUORVELLE_CARD_EFFECT

    void SetCardText();
    void SetPanelTitle();
    void SetButtons(bool interactable);
    engine::Task InstantlyInactiveButton();
    engine::Task ReturnOriginalCardSetting();
    engine::Task FlashLevelUp();
    engine::Task SyringeActivate();
    engine::Task ActivateRottenMaggotCoroutine();
    void SetOrbitPosition(int orbitNumber, const std::array<engine::GameObject*, 3>& orbitGB);
    // The level look of a card's skill object; the last one for a level past the table
    // (hats may push a card past its maximum).
    const std::string& LevelLook(cards::Card c, int level) const;
    bool Eligible(int number) const;
    float increase(cards::Card c) const;
    template <class T>
    std::vector<T>& ShuffleArray(std::vector<T>& array);

    RunContext* gameManager_ = nullptr;
    std::vector<engine::GameObject*> tempCardArray_;
    std::vector<engine::GameObject*> eligible_;  // the draw's cards, kept between level-ups
    // The faces' texts as last written: the title's buffer, and each card's explanation
    // with the source it was wrapped from (wrapped again only when that changes).
    struct Wrapped {
        std::string source, text;
        bool valid = false;
    };
    std::string title_;
    std::vector<Wrapped> wrapped_;
    std::vector<engine::Button*> cardButton_;
    std::array<int, 3> selectedCardNumber_{-1, -1, -1};
    int shownCards_ = 0;
    bool syringeActivate_ = false;
    float syringeSpeedUpAmount_ = 0;
    float originalSpeed_ = 0;
    bool isSyringeEffectActivate_ = false;
    float rottenMaggotRemainTime_ = 0;
    bool rottenMaggotActivate_ = false;
};

// Breaks a text into lines of at most `width` units for a card's face (a Latin letter is
// one unit, a Hangul or CJK character two), at spaces where there are any.
std::string WrapCardText(const std::string& text, int width);

// base raised to a whole power by repeated single-precision products (a, a*a, a*a*a...).
float PowerOf(float base, int exponent);
