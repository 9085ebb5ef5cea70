// What the start button and the start animation add to a run: the consumable items held,
// the worn hat's cards and the maggot brought into place. Strengths are those of a record
// with no upgrades: 150 m, 2, 0.5, 1 and 0.3.
#include "support/game_fixture.h"

#include "core/start_animation.h"
#include "mutations/card_manager.h"
#include "shop/shop_manager.h"

#include <set>

using namespace engine;
using testing_support::GameFixture;

namespace {
// Presses only the button, so the start animation is still under way on return. Tests that need
// its results step frames until GameManager::gameStart is true.
void ClickStart(GameFixture& g) {
    if (g.gm().gameTitlePanel) g.gm().gameTitlePanel->SetActive(false);
    g.refs.startButton->Click();
}
} // namespace

struct ItemCase {
    // Index into the record's item counts, the activation flags and the icons; -1 stands for
    // holding nothing.
    int kind;
    float boostDistance;  // sumOfStartBoostDistance after the start button
    float goldFactor;     // sumOfGetGoldAmount
    bool voodoo;
    // Totals after the button, not increases: a new record already has one puff charge, so kind 3
    // gives 1 + 1 = 2.
    int maxPuff, revives;
};
class ConsumableItems : public ::testing::TestWithParam<ItemCase> {};
TEST_P(ConsumableItems, OneOfTheKindIsUsedAndSwitchesOnItsEffectOnly) {
    auto c = GetParam();
    GameFixture g;
    std::array<int, 5> held{};
    // Three are held so that using one (2 left) differs from emptying the stack (0 left). The
    // guard keeps kind -1 from becoming a huge index in the cast.
    if (c.kind >= 0) held[static_cast<size_t>(c.kind)] = 3;
    g.record().consumableItem = held;
    float boostBefore = g.gm().sumOfStartBoostDistance();
    ClickStart(g);
    for (int k = 0; k < 5; ++k) {
        // For kind -1 this is false at every k, so all counts stay 0 and no effect or icon may be
        // switched on.
        bool used = k == c.kind;
        EXPECT_EQ(g.record().consumableItem[static_cast<size_t>(k)], used ? 2 : 0) << "kind " << k;
        EXPECT_EQ(g.gm().consumableItemActivate[static_cast<size_t>(k)], used) << "kind " << k;
        EXPECT_EQ(g.gm().consumableItemImage[static_cast<size_t>(k)]->activeSelf(), used) << "kind " << k;
    }
    // Compared as a difference, because the sum can hold a start boost that does not come from the
    // item.
    EXPECT_FLOAT_EQ(g.gm().sumOfStartBoostDistance() - boostBefore, c.boostDistance);
    EXPECT_FLOAT_EQ(g.gm().sumOfGetGoldAmount, c.goldFactor);
    EXPECT_EQ(g.gm().activateVoodoo, c.voodoo);
    EXPECT_EQ(g.gm().maxPuffNumber, c.maxPuff);
    EXPECT_EQ(g.gm().reviveNumber, c.revives);
    // The start animation fills the puff charges with the item's extra one counted.
    for (int i = 0; i < 600 && !GameManager::gameStart; ++i) g.frames(1);
    EXPECT_EQ(g.gm().currentPuffNumber, c.maxPuff);
}
INSTANTIATE_TEST_SUITE_P(Kinds, ConsumableItems, ::testing::Values(
    ItemCase{-1, 0, 0, false, 1, 0},   // nothing held: the gold factor is still set
    ItemCase{0, 150, 0, false, 1, 0},  // head start
    ItemCase{1, 0, 2, false, 1, 0},    // more gold
    ItemCase{2, 0, 0, true, 1, 0},     // health grows with healing bites
    ItemCase{3, 0, 0, false, 2, 0},    // one more puff charge
    ItemCase{4, 0, 0, false, 1, 1}));  // one extra revive

TEST(StartExtras, EveryKindHeldIsUsedOnceAndTheCountsAreShownAsHeld) {
    GameFixture g;
    // Each count above zero drops by exactly one and an empty one stays at zero, never negative:
    // {1, 4, 0, 2, 7} becomes {0, 3, 0, 1, 6}.
    g.record().consumableItem = {1, 4, 0, 2, 7};
    g.gm().SetConsumableItemText();
    const char* shown[] = {"1", "4", "0", "2", "7"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(g.gm().consumableItemText[i]->text, shown[i]);
    // Stronger items than a new record has: the strengths are used, not their base values.
    g.gm().consumableStartFurtherDistance = 40;
    g.gm().consumableMaxPuffIncrease = 3;
    // Read after the strengths are changed but before the click, so the difference below is the
    // item's 40 alone.
    float boost = g.gm().sumOfStartBoostDistance();
    ClickStart(g);
    EXPECT_EQ(g.record().consumableItem, (std::array<int, 5>{0, 3, 0, 1, 6}));
    EXPECT_FLOAT_EQ(g.gm().sumOfStartBoostDistance() - boost, 40);
    EXPECT_EQ(g.gm().maxPuffNumber, 1 + 3);
    // The labels are written by this call from the current counts, so it has to follow the click:
    // 7 held, one used, "6".
    g.gm().SetConsumableItemText();
    EXPECT_EQ(g.gm().consumableItemText[4]->text, "6");
}

TEST(StartExtras, TheHeadStartFreezesTheRunForOneRealSecondWithItsSound) {
    GameFixture g;
    g.record().consumableItem = {1, 0, 0, 0, 0};
    g.StartRun();
    auto* icon = g.gm().consumableItemImage[0];
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(g.hw.loop.audio.Played("itemUse").size(), 1u);
    // Taken when the time scale is already 0, so any later change would mean that the run moves
    // during the freeze.
    float distance = g.gm().distance;
    g.frames(1);  // the icon's animator takes the trigger in its next update
    EXPECT_EQ(icon->GetComponent<Animator>()->state(), "Use");
    // With the single frame above this comes to about 0.97 real seconds, just short of the
    // one-second freeze. The 0.1 s further down takes it to about 1.07, just past the end, so the
    // two checks enclose the moment of release.
    g.seconds(0.95);
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(g.gm().distance, distance) << "game time stands still";
    EXPECT_TRUE(icon->activeSelf());
    g.seconds(0.1);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_TRUE(g.gm().boostState) << "the lengthened start boost goes on after the freeze";
    EXPECT_EQ(g.record().consumableItem[0], 0);
}

TEST(StartExtras, WithoutTheHeadStartNoFreezeAndTheOtherIconsStay) {
    GameFixture g;
    g.record().consumableItem = {0, 1, 1, 1, 0};
    g.StartRun();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(g.hw.loop.audio.Played("itemUse").empty());
    // Far longer than the one second after which the head start's icon goes, so an icon hidden by
    // a similar timer would show up here.
    g.seconds(5);
    for (size_t k = 1; k <= 3; ++k) EXPECT_TRUE(g.gm().consumableItemImage[k]->activeSelf()) << k;
}

TEST(StartExtras, AWornHatGrantsItsCardsInOrderAndNoHatNone) {
    {
        // The inner block destroys this fixture before the next one is built, as the game keeps
        // state in statics such as GameManager::gameStart.
        GameFixture g;
        g.record().wearHatNumber = -1;
        g.StartRun();
        EXPECT_TRUE(g.gm().cardManager()->appliedCards.empty());
    }
    GameFixture g;
    // Unsorted and with 9 twice, so the comparison at the end fails if the cards are sorted or a
    // repeated card is dropped.
    g.gm().shopManager->normalHatPro[12].cardAbilityNum = {9, 3, 9};
    g.record().wearHatNumber = 12;
    ClickStart(g);
    EXPECT_TRUE(g.gm().cardManager()->appliedCards.empty()) << "granted by the start animation, not the button";
    // The limit of 600 frames, ten seconds at 1/60 s, turns a start animation that never finishes
    // into a failed check instead of an endless loop.
    for (int i = 0; i < 600 && !GameManager::gameStart; ++i) g.frames(1);
    EXPECT_EQ(g.gm().cardManager()->appliedCards, (std::vector<int>{9, 3, 9}));
}

TEST(StartExtras, TheTwoTopHatsGrantThreeRandomCardsFromZeroToSixteen) {
    std::set<int> seen;
    for (int hat : {37, 74}) {
        // Two hats with 40 seeds and three cards each give 240 draws over 17 values, enough for
        // every card to turn up. The seeds are fixed, so the outcome is the same on each run.
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            GameFixture g(seed);
            // Card 20 lies outside 0 to 16, and the list has one entry, so using it would break
            // both the size check and the upper limit.
            g.gm().shopManager->normalHatPro[static_cast<size_t>(hat)].cardAbilityNum = {20};  // not read
            g.record().wearHatNumber = hat;
            g.StartRun();
            const auto& cards = g.gm().cardManager()->appliedCards;
            ASSERT_EQ(cards.size(), 3u) << "hat " << hat << " seed " << seed;
            for (int c : cards) {
                EXPECT_GE(c, 0);
                EXPECT_LE(c, 16);
                seen.insert(c);
            }
        }
    }
    EXPECT_EQ(seen.size(), 17u) << "every card from 0 to 16, the top one included";
}

TEST(StartExtras, TheMaggotCoversThreeQuartersOfTheWayToItsPlace) {
    GameFixture g;
    GameObject* maggot = g.gm().player;
    // The way of (-8, -4) from here ends at (-5, 0).
    maggot->transform().SetPosition({3, 4, 0});
    g.refs.startAnimation->ActivateGameStart();
    EXPECT_TRUE(maggot->activeSelf());
    EXPECT_EQ(g.gm().currentHealth, g.gm().maxHealth);
    // 1/60 s frames: f grows by 0.0125 a step, the first step at once; the way is (-8, -4).
    g.frames(29);  // 30 steps: f = 0.375
    // At f = 0.375 the maggot has moved by (-3, -1.5), from (3, 4) to (0, 2.5).
    EXPECT_NEAR(maggot->transform().position().x, 0, 1e-4);
    EXPECT_NEAR(maggot->transform().position().y, 2.5f, 1e-4);
    // Running on would make 90 steps, f = 1.125 and x = -6. The stop comes with step 61, the first
    // past 0.75: 61 * 0.0125 = 0.7625, so x stays at 3 - 6.1 = -3.1.
    g.frames(60);  // the task stops after f = 0.7625
    EXPECT_NEAR(maggot->transform().position().x, 3 - 8 * 0.7625f, 1e-3);
}

TEST(StartExtras, WithoutItemsNothingIsUsedAndNothingPauses) {
    GameFixture g;
    g.StartRun();
    g.frames(1);
    EXPECT_EQ(Time::timeScale(), 1);
    for (GameObject* icon : g.gm().consumableItemImage) EXPECT_FALSE(icon->activeSelf());
    // The sum is set even without the item; it then equals the record's own increase with nothing
    // added.
    EXPECT_FLOAT_EQ(g.gm().sumOfGetGoldAmount, g.gm().increaseGetGoldAmount);
}

TEST(StartExtras, OneOfEachKindHeldIsUsedAndItsIconShown) {
    GameFixture g;
    // Kind 0 is not held, so the start does not freeze and the icon loop below begins at 1.
    g.record().consumableItem = {0, 1, 1, 1, 3};
    // Read before the start, which raises the maximum when kind 3 is used.
    const int puffs = g.gm().maxPuffNumber;
    g.StartRun();
    EXPECT_EQ(g.record().consumableItem[4], 2) << "three of kind 4: one used";
    EXPECT_EQ(g.gm().reviveNumber, 1);
    EXPECT_EQ(g.record().consumableItem[1], 0);
    EXPECT_FLOAT_EQ(g.gm().sumOfGetGoldAmount, g.gm().increaseGetGoldAmount + g.gm().consumableIncreaseGetGoldAmount);
    EXPECT_TRUE(g.gm().activateVoodoo);
    EXPECT_EQ(g.gm().maxPuffNumber, puffs + g.gm().consumableMaxPuffIncrease);
    // Holds only once the start animation has filled the charges, which must happen after the item
    // has raised the maximum.
    EXPECT_EQ(g.gm().currentPuffNumber, g.gm().maxPuffNumber);
    for (int k = 1; k < 5; ++k) EXPECT_TRUE(g.gm().consumableItemImage[static_cast<size_t>(k)]->activeSelf()) << k;
}
