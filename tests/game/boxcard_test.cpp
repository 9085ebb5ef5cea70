/*
 * Checks what the reward cards hold, what they pay and what opens after them, in a seeded game.
 * Where a test needs one kind of prize, it changes the manager's table before ShuffleCard deals
 * the cards into boxcardList. A card's prize is fixed at the deal but credited to the player's
 * record when the card is turned, so the gold to compare with is read between the two. Other tests
 * go through ShowBox and CloseBoxcardPanel as a player does, to follow boxes in a row, the saving
 * and the tutorial.
 */
#include "game/rewards_fixture.h"

#include "rewards/tutorial_manager.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace testing_support;
using rewards::Prize;

namespace {
// Deals many boxes at once and hands every card to `see`.
template <class F>
void DealMany(GameFixture& g, int boxes, F see) {
    // No card is turned here, so nothing is paid. `see` gets the manager's own cards, not copies,
    // and has to check them before the next deal.
    BoxcardManager& b = Boxes(g);
    for (int i = 0; i < boxes; ++i) {
        b.ShuffleCard();
        for (const auto& c : b.boxcardList) see(c);
    }
}
} // namespace

TEST(Boxcards, AboutAThirdOfTheCardsAreGoldAThirdItemsTheRestHats) {
    GameFixture g(7);
    int count[3] = {0, 0, 0}, n = 0;
    DealMany(g, 2500, [&](const BoxcardManager::BoxcardList& c) {
        // Relies on the order of Prize: gold is 0, items 1, hats 2.
        ++count[static_cast<int>(c.selectedNumber)];
        ++n;
    });
    // 10000 cards: one standard deviation of a share is under half a percent.
    EXPECT_NEAR(count[0] / double(n), 0.35, 0.02) << "gold";
    EXPECT_NEAR(count[1] / double(n), 0.35, 0.02) << "items";
    EXPECT_NEAR(count[2] / double(n), 0.30, 0.02) << "hats";
}

TEST(Boxcards, ItemCardsCoverAllFiveKindsWithTheirNames) {
    GameFixture g(3);
    // Language 1 shows the names in name.kor; it is set before the deal, which writes the names on
    // the cards.
    SaveAndLoad::languageNum = 1;
    Boxes(g).table.goldProbability = 0;
    Boxes(g).table.consumableItemProbability = 1;
    bool seen[5] = {};
    DealMany(g, 50, [&](const BoxcardManager::BoxcardList& c) {
        // An ASSERT inside the lambda leaves only this one call: a wrong card is not used as an
        // index below, and the deal goes on with the next.
        ASSERT_EQ(c.selectedNumber, Prize::Item);
        seen[c.consumableItemNumber] = true;
        EXPECT_EQ(c.nameText->text, Boxes(g).table.items[static_cast<size_t>(c.consumableItemNumber)].name.kor);
        EXPECT_EQ(c.cardItemImage->sprite, "icon_item_" + std::to_string(c.consumableItemNumber));
    });
    EXPECT_TRUE(std::all_of(std::begin(seen), std::end(seen), [](bool s) { return s; }));
}

// Normal and gold hats share one numbering, split at 38: below it a hat is normal, from it on
// gold.
struct HatRangeCase {
    int gateLevel;
    int normalBound;   // exclusive
    int goldBound;     // exclusive; 38 means no gold hat can come
    double goldShare;
};
class HatRanges : public ::testing::TestWithParam<HatRangeCase> {};

TEST_P(HatRanges, FollowTheBoundsOfTheGateLevel) {
    const auto c = GetParam();
    GameFixture g(11);
    BoxcardManager& b = Boxes(g);
    // Bounds of the test's own, so the cases don't depend on the shipped table. Gate 1 expects the
    // second normal bound, 16, but the first gold bound, 44. Gate 9 lies past the eight entries
    // and expects the last ones, 38 and 75.
    b.table.hatValueBoundary = {10, 16, 22, 27, 31, 35, 38, 38};
    b.table.goldHatValueBoundary = {44, 50, 56, 62, 67, 71, 75, 75};
    g.record().gateLevel = c.gateLevel;
    int gold = 0, lowest = 99, highestNormal = -1, highestGold = -1;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        int h = b.SelectHatByGateLevel();
        lowest = std::min(lowest, h);
        if (h >= 38) {
            ++gold;
            // With a goldBound of 38 no hat can pass here, so at gate 0 a single gold hat fails
            // the test, although the share below has a tolerance.
            EXPECT_LT(h, c.goldBound);
            highestGold = std::max(highestGold, h);
        } else {
            EXPECT_LT(h, c.normalBound);
            highestNormal = std::max(highestNormal, h);
        }
    }
    EXPECT_EQ(lowest, 0);
    // The top number has to come up too: a range that ends one short would pass every check in the
    // loop.
    EXPECT_EQ(highestNormal, c.normalBound - 1);
    if (c.goldBound > 38) {
        EXPECT_EQ(highestGold, c.goldBound - 1);
    }
    // For a share of one half, 4000 draws have a standard deviation of about 0.008.
    EXPECT_NEAR(gold / double(draws), c.goldShare, 0.03);
}
INSTANTIATE_TEST_SUITE_P(Gates, HatRanges,
                         ::testing::Values(HatRangeCase{0, 10, 38, 0.0}, HatRangeCase{1, 16, 44, 0.5},
                                           HatRangeCase{9, 38, 75, 0.5}));

TEST(Boxcards, GoldPerPictureAndGateLevel) {
    // Base 25..50, times 1.3 / 2.0 / 2.7 for pictures 0 / 1 / 2, times F(3) + 1 = 7.
    GameFixture g(5);
    g.record().gateLevel = 3;
    Boxes(g).table.goldProbability = 1;
    // The lower ends are 227.5, 350 and 472.5; the upper ends are twice that, as 50 is twice 25.
    // The ranges overlap, so the picture has to tell which one applies.
    const double lo[3] = {25 * 1.3 * 7, 25 * 2.0 * 7, 25 * 2.7 * 7};
    int seen[3] = {};
    DealMany(g, 300, [&](const BoxcardManager::BoxcardList& c) {
        ASSERT_EQ(c.selectedNumber, Prize::Gold);
        const auto& pics = Boxes(g).table.goldSprite;
        int k = static_cast<int>(std::find(pics.begin(), pics.end(), c.cardItemImage->sprite) - pics.begin());
        // A picture that is not in the table gives k = pics.size(); stopping here keeps it from
        // indexing past seen and lo.
        ASSERT_LT(k, 3);
        ++seen[k];
        EXPECT_GE(c.rewardGold, lo[k] - 1e-6) << "picture " << k;
        EXPECT_LE(c.rewardGold, 2 * lo[k] + 1e-6) << "picture " << k;
        EXPECT_EQ(c.goldText->text, FormatWhole(c.rewardGold));
    });
    for (int k = 0; k < 3; ++k) EXPECT_GT(seen[k], 0);
}

// Payouts multiply by this factor plus one, so gate 0 still pays 1.3 times the base. Gate 9
// repeats the factor of gate 8.
TEST(Boxcards, TheGateFactorTable) {
    const float f[] = {0.3f, 1.8f, 3.7f, 6.0f, 10.0f, 14.0f, 20.0f, 27.0f, 35.0f, 35.0f};
    for (int g = 0; g < 10; ++g) EXPECT_FLOAT_EQ(BoxcardManager::ReturnGateLevelIncreaseFactor(g), f[g]) << g;
}

TEST(Boxcards, ANewHatBecomesOwnedAndTheSameHatAgainPaysItsGold) {
    GameFixture g(9);
    BoxcardManager& b = Boxes(g);
    // Every card is hat 0: the first turned makes it owned, the three others pay.
    b.table.goldProbability = 0;
    b.table.consumableItemProbability = 0;
    // The bound is exclusive, so 1 leaves hat 0 as the only one to draw at gate level 0.
    b.table.hatValueBoundary[0] = 1;
    g.record().getNormalHat[0] = false;
    b.ShowBox(1, false);
    b.ShuffleCard();
    // Read after the deal, so any difference comes from turning cards.
    const double before = g.record().currentGold;
    // Card 2 goes first to show that the first card turned gets the hat, wherever it stands in the
    // list.
    TurnCards(g, {2});
    EXPECT_TRUE(g.record().getNormalHat[0]);
    EXPECT_DOUBLE_EQ(g.record().currentGold, before) << "a new hat pays nothing";
    EXPECT_TRUE(b.boxcardList[2].nameTextGB->activeSelf());
    EXPECT_FALSE(b.boxcardList[2].goldTextGB->activeSelf());
    TurnCards(g, {0, 1, 3});
    double paid = 0;
    for (int i : {0, 1, 3}) {
        const auto& c = b.boxcardList[static_cast<size_t>(i)];
        EXPECT_TRUE(c.goldTextGB->activeSelf());
        // Base 25..50 times 1.1 (a hat below the first bound) times F(0) + 1 = 1.3.
        EXPECT_GE(c.rewardGold, 25 * 1.1 * 1.3 - 1e-4);
        // Each repeated hat pays between 35.75 and 71.5; the slack allows for single precision.
        EXPECT_LE(c.rewardGold, 50 * 1.1 * 1.3 + 1e-4);
        EXPECT_EQ(c.goldText->text, FormatWhole(c.rewardGold));
        paid += c.rewardGold;
    }
    EXPECT_DOUBLE_EQ(g.record().currentGold, before + paid);
}

TEST(Boxcards, AnOwnedHatOutsideTheFirstBoundPaysTheHigherRate) {
    GameFixture g(4);
    BoxcardManager& b = Boxes(g);
    b.table.hatValueBoundary[0] = 10;
    // The factor here is 35, so the payout is multiplied by 36; with hat 40 past the bound of 10
    // it lies between 1440 and 2880.
    g.record().gateLevel = 8;
    for (int i = 0; i < 200; ++i) {
        double v = b.ChangeHatToGold(40);
        // 25..50 times 1.6 times 36, kept in single precision.
        EXPECT_GE(v, 25 * 1.6f * 36.0f);
        EXPECT_LE(v, 50 * 1.6f * 36.0f);
        // Holds only if the value survives a round trip through float, so it shows the precision
        // that the gold is kept in.
        EXPECT_EQ(v, static_cast<double>(static_cast<float>(v)));
    }
}

TEST(Boxcards, ACardTurnsInRealTimePaysAtItsRevealAndEndsFaceUp) {
    GameFixture g(2);
    BoxcardManager& b = Boxes(g);
    b.table.goldProbability = 1;
    g.hw.pause();  // the result screen holds the time scale at 0
    b.ShowBox(1, false);
    b.ShuffleCard();
    auto& c = b.boxcardList[0];
    const double before = g.record().currentGold;
    // Clicked directly, not through TurnCards, so that the frames during the turn can be watched.
    c.cardButton->Click();
    // Locked from the tap on, so a second tap cannot turn or pay the card again.
    EXPECT_FALSE(c.cardButton->interactable);
    int frames = 0;
    // The limit of 600 frames ends the loop if the card never shows its face; the checks after it
    // then fail.
    while (!c.cardItemImage->gameObject().activeSelf() && frames < 600) {
        EXPECT_DOUBLE_EQ(g.record().currentGold, before) << "nothing is paid while the back shows";
        g.frames(1);
        ++frames;
    }
    // At zero width the card can't be seen, which hides the change from back to face.
    EXPECT_NEAR(c.boxCard->transform().localScale.x, 0, 1e-4) << "revealed edge-on";
    EXPECT_DOUBLE_EQ(g.record().currentGold, before + c.rewardGold);
    EXPECT_EQ(c.cardBGImage->sprite, b.table.cardBG[1]);
    // Goes on with the same count, so the limit of 45 frames below covers both halves of the turn.
    for (int i = 0; i < 600 && b.turning(); ++i) g.frames(1), ++frames;
    EXPECT_FLOAT_EQ(c.boxCard->transform().localScale.x, 1) << "face up, flat";
    // A flip, not a slow spin: the shipped speed turns a card over in well under a second.
    EXPECT_LT(frames, 45);
    EXPECT_EQ(g.hw.loop.audio.Played("flipCard").size(), 1u);
}

TEST(Boxcards, CloseWaitsForFourTapsThenRefreshesSavesAndGoesOn) {
    GameFixture g(6);
    BoxcardManager& b = Boxes(g);
    // Three boxes in a row; true means they come from the result screen, which has to return after
    // the last.
    b.ShowBox(3, true);
    EXPECT_EQ(g.hw.loop.audio.Played("boxOpen").size(), 1u);
    // Tapping the box deals its cards, so they can be turned only after this.
    b.showBoxPanel->transform().Find("Card/Box")->gameObject().GetComponent<Button>()->Click();
    TurnCards(g, {0, 1, 2});
    b.CloseBoxcardPanel();
    EXPECT_TRUE(b.boxcardPanel->activeSelf()) << "three of four turned: close does nothing";
    // Key "0" holds the gold; its absence shows that nothing has been saved yet.
    EXPECT_FALSE(g.hw.loop.prefs.HasKey("0")) << "and saves nothing";
    TurnCards(g, {3});
    b.CloseBoxcardPanel();
    EXPECT_FALSE(b.boxcardPanel->activeSelf());
    EXPECT_TRUE(b.showBoxPanel->activeSelf()) << "the second box opens at once";
    // Boxes are still waiting, so the result screen must not come back yet.
    EXPECT_FALSE(g.gm().resultPanel->activeSelf());
    EXPECT_DOUBLE_EQ(g.hw.loop.prefs.GetDouble("0"), g.record().currentGold) << "every closed box is saved";
    OpenWholeBox(g);
    OpenWholeBox(g);
    EXPECT_FALSE(b.showBoxPanel->activeSelf());
    EXPECT_TRUE(g.gm().resultPanel->activeSelf()) << "after the third box of the result screen";
}

TEST(Boxcards, ABoxFromTheDepotEndsWithoutTheResultPanel) {
    GameFixture g;
    // The false is what sets this apart from a box of the result screen: nothing is to be reopened
    // at the end.
    Boxes(g).ShowBox(1, false);
    OpenWholeBox(g);
    EXPECT_FALSE(Boxes(g).showBoxPanel->activeSelf());
    EXPECT_FALSE(g.gm().resultPanel->activeSelf());
}

TEST(Boxcards, ItemsWonAreCountedAndShownInTheMenu) {
    GameFixture g;
    BoxcardManager& b = Boxes(g);
    b.table.goldProbability = 0;
    b.table.consumableItemProbability = 1;
    b.ShowBox(1, false);
    OpenWholeBox(g);
    int total = 0;
    // Which kinds come up depends on the draw, so only the sum is fixed: four cards, all items,
    // none owned before. Kinds that were not won must show their 0 as well.
    for (int k = 0; k < 5; ++k) {
        total += g.record().consumableItem[static_cast<size_t>(k)];
        EXPECT_EQ(g.gm().consumableItemText[static_cast<size_t>(k)]->text,
                  std::to_string(g.record().consumableItem[static_cast<size_t>(k)]));
    }
    EXPECT_EQ(total, 4);
}

TEST(Boxcards, TheTutorialBoxHoldsHatZeroItemOneAndTwoGoldWhateverTheOrder) {
    for (auto order : {std::vector<int>{0, 1, 2, 3}, std::vector<int>{3, 2, 1, 0}, std::vector<int>{2, 0, 3, 1}}) {
        // A new game for each order, so that hat 0 is unowned and the item count starts at zero
        // every time.
        GameFixture g(8, false);
        BoxcardManager& b = Boxes(g);
        TutorialManager& t = *b.tutorialManager;
        g.frames(1);
        // The first step is put away by hand; otherwise ShownStep would not be -1 when a gold card
        // is turned.
        t.tutorialList[0].tutorialGB->SetActive(false);
        b.ShowBox(0, true);
        b.showBoxPanel->transform().Find("Card/Box")->gameObject().GetComponent<Button>()->Click();
        EXPECT_EQ(b.boxcardList[0].selectedNumber, Prize::Hat);
        EXPECT_EQ(b.boxcardList[0].hatNumber, 0);
        EXPECT_EQ(b.boxcardList[1].selectedNumber, Prize::Item);
        EXPECT_EQ(b.boxcardList[1].consumableItemNumber, 1);
        EXPECT_EQ(b.boxcardList[2].selectedNumber, Prize::Gold);
        EXPECT_EQ(b.boxcardList[3].selectedNumber, Prize::Gold);
        for (int card : order) {
            TurnCards(g, {card});
            if (card == 0) {
                EXPECT_TRUE(t.tutorialList[4].tutorialGB->activeSelf());
                // The step has to be closed before the next card: in the order 2, 0, 3, 1, gold
                // card 3 follows the hat and expects no step on screen.
                t.tutorialList[4].button->Click();
            } else if (card == 1) {
                EXPECT_TRUE(t.tutorialList[5].tutorialGB->activeSelf());
                t.tutorialList[5].button->Click();
            } else {
                EXPECT_EQ(t.ShownStep(), -1) << "card " << card << " opens no step";
            }
        }
        EXPECT_TRUE(g.record().getNormalHat[0]);
        EXPECT_EQ(g.record().consumableItem[1], 1);
    }
}
