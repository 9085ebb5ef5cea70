// Hats: possession, texts, wearing and set bonuses.
#include "game/shop_rig.h"
#include "support/game_fixture.h"

#include "data/save_and_load.h"
#include "rewards/lock_manager.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::GameFixture;
using testing_support::ShopRig;

namespace {

// Sets ownership flags in the record and nothing else. The grid and the stats are not refreshed
// here, so callers follow it with StartShop, SetHatPossess or Rebuild.
void Own(ShopRig& r, std::initializer_list<int> hats) {
    for (int h : hats) r.record().getNormalHat[static_cast<size_t>(h)] = true;
}

TEST(HatGrid, OwnedHatsShowTheirLooksAndOthersASilhouette) {
    ShopRig r;
    // The four names stand in language order: English, Korean, Romanian, Chinese, the same order
    // as languageNum 0 to 3.
    r.shop->normalHatPro[1].name = {"Ruby Cap", "루비 야구모자", "Şapcă Rubin", "红宝石棒球帽"};
    r.shop->normalHatPro[1].hpEfficient = 0.05f;
    Own(r, {1});
    r.StartShop();
    r.shop->SetHatPossess();
    const auto& row = r.shop->normalHatList[0];
    EXPECT_EQ(row.hatImage[1]->sprite, "hat_1");
    EXPECT_EQ(row.hatImage[1]->color, Color::White());
    EXPECT_EQ(row.titleText[1]->text, "Ruby Cap");
    EXPECT_EQ(row.explanationText[1]->text, "Health Bonus+5%");
    EXPECT_EQ(row.equippedText[1]->text, "Wear");
    EXPECT_TRUE(row.equippedButton[1]->interactable);

    EXPECT_EQ(row.hatImage[0]->sprite, "hat_0");
    // The sprite is the hat's real one; the opaque black tint alone makes it a silhouette, so the
    // texts have to hide the name and bonus separately.
    EXPECT_EQ(row.hatImage[0]->color, (Color{0, 0, 0, 1}));
    EXPECT_EQ(row.titleText[0]->text, "???");
    EXPECT_EQ(row.explanationText[0]->text, "???");
    EXPECT_EQ(row.equippedText[0]->text, "");
    EXPECT_FALSE(row.equippedButton[0]->interactable);
    // A click on a disabled button must report false, so an unowned hat cannot be put on this way.
    EXPECT_FALSE(row.equippedButton[0]->Click());
}

TEST(HatGrid, ASetAtTwoOfThreeIsGreyAndNotCounted) {
    ShopRig r;
    r.shop->upgradePro[0].name.eng = "Max Health";
    r.shop->normalHatSetInfo[0].hatSetBonusAmount = 0.25f;
    Own(r, {0, 2});
    r.Rebuild();
    const auto& row = r.shop->normalHatList[0];
    EXPECT_EQ(row.setBonusRightText->text, "2/3");
    // The line names the full 25% even at two hats of three; the count and the grey colour tell
    // the player that it is not active yet.
    EXPECT_EQ(row.setBonusLeftText->text, "Max Health +25% efficiency");
    EXPECT_EQ(row.setBonusLeftText->color, r.shop->hatSetDisabledColor);
    EXPECT_FALSE(r.shop->normalHatSetInfo[0].hatSetCollected);
    EXPECT_FLOAT_EQ(r.shop->upgradePro[0].currentHatSetBonusAmount, 0);
    EXPECT_FLOAT_EQ(r.gm->maxHealth, 300);

    // The third hat, as a reward box gives it, and the rebuild that follows.
    Own(r, {1});
    r.Rebuild();
    // The row reference was taken before this second Rebuild, so the new texts must appear in the
    // same row object. With the set complete, maximum health becomes 300 x (1 + 0.25) = 375.
    EXPECT_EQ(row.setBonusRightText->text, "3/3");
    EXPECT_EQ(row.setBonusLeftText->color, r.shop->hatSetActiveColor);
    EXPECT_FLOAT_EQ(r.gm->maxHealth, 375);
    EXPECT_EQ(r.Line(0), "Max health 375");
}

TEST(HatGrid, TwoSetsOnOneRowAddTheirAmounts) {
    ShopRig r;
    r.record().upgradeLevel[2] = 2;
    r.shop->upgradePro[2].increaseStatsAmount = 5;
    // In the rig set i holds hats 3i to 3i + 2, so sets 3 and 7 are completed by hats 9 to 11 and
    // 21 to 23. Both are pointed at upgrade row 2.
    for (int i : {3, 7}) r.shop->normalHatSetInfo[static_cast<size_t>(i)].hatSetBonusNum = 2;
    r.shop->normalHatSetInfo[3].hatSetBonusAmount = 0.2f;
    r.shop->normalHatSetInfo[7].hatSetBonusAmount = 0.3f;
    Own(r, {9, 10, 11, 21, 22, 23});
    r.Rebuild();
    // Shares on one row are summed, 0.2 + 0.3 = 0.5. Multiplying 1.2 by 1.3 instead would give
    // 1.56, and a defense of 31.2 below.
    EXPECT_FLOAT_EQ(r.shop->upgradePro[2].currentHatSetBonusAmount, 0.5f);
    EXPECT_FLOAT_EQ(r.gm->defensePoint, 30);  // (10 + 10) x 1.5
}

TEST(HatGrid, ASetOnAnItemRowShowsItsLineAndChangesNoNumber) {
    ShopRig r;
    r.shop->upgradePro[11].name.eng = "Item: Gold Rush";
    r.shop->normalHatSetInfo[4].hatSetBonusNum = 11;
    r.shop->normalHatSetInfo[4].hatSetBonusAmount = 0.5f;
    Own(r, {12, 13, 14});
    r.Rebuild();
    EXPECT_EQ(r.shop->normalHatList[4].setBonusLeftText->text, "Item: Gold Rush +50% efficiency");
    // The amount stays at 2 although the set is complete; applying the 50% would have made it 3.
    // For this row the bonus reaches the text but not the value.
    EXPECT_FLOAT_EQ(r.gm->consumableIncreaseGetGoldAmount, 2);
}

struct ExplanationCase {
    const char* name;
    int hat;
    std::vector<int> cards;
    int language;
    std::string text;
};
void PrintTo(const ExplanationCase& c, std::ostream* os) { *os << c.name; }
class HatExplanation : public ::testing::TestWithParam<ExplanationCase> {};

TEST_P(HatExplanation, ListsHealthThenCards) {
    const ExplanationCase& c = GetParam();
    ShopRig r;
    // languageNum is static and outlives the rig, so the English cases set their 0 explicitly too.
    SaveAndLoad::languageNum = c.language;
    r.NameCards();
    auto& hat = r.shop->normalHatPro[static_cast<size_t>(c.hat)];
    hat.hpEfficient = 0.12f;
    hat.cardAbilityNum = c.cards;
    // The function takes the grid place, not the hat number: hat 5 is row 1, column 2, and hat 37
    // is row 12, column 1.
    EXPECT_EQ(r.shop->SetHatExplanationString(c.hat / 3, c.hat % 3), c.text);
}

// Hats 37 and 74 show the random line in place of a card list: hat 37 is given cards 1 and 2 and
// neither is printed. Hat 36, right beside it, guards against the exception spreading. Cards keep
// the order of the vector, 14 before 2, and a hat without cards ends after the health line with no
// trailing newline.
INSTANTIATE_TEST_SUITE_P(
    Hats, HatExplanation,
    ::testing::Values(
        ExplanationCase{"NoCards", 5, {}, 0, "Health Bonus+12%"},
        ExplanationCase{"TwoCardsInOrder", 5, {14, 2}, 0, "Health Bonus+12%\nCard14 +1\nCard2 +1"},
        ExplanationCase{"Korean", 5, {3}, 1, "체력 보너스+12%\n카드3 +1"},
        ExplanationCase{"Romanian", 5, {}, 2, "Viaţă bonus+12%"},
        ExplanationCase{"Chinese", 5, {}, 3, "体力福利+12%"},
        ExplanationCase{"Hat37IsRandomWhateverItsCards", 37, {1, 2}, 0, "Health Bonus+12%\nRandom 3 mutation"},
        ExplanationCase{"Hat74InKorean", 74, {}, 1, "체력 보너스+12%\n무작위 3개의 돌연변이"},
        ExplanationCase{"Hat36IsNotRandom", 36, {4}, 0, "Health Bonus+12%\nCard4 +1"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Wearing, AHatOfTwentyPercentMakesTheFirstLineReadOneHundredTwenty) {
    ShopRig r;
    r.gm->basicMaxHealth = 100;
    r.shop->normalHatPro[4].hpEfficient = 0.2f;
    Own(r, {4});
    r.StartShop();
    r.Rebuild();
    // Hat 4 is owned but not worn yet, so ownership alone must add nothing. A wrong start would
    // make the later 120 meaningless, hence an assert that stops here.
    ASSERT_EQ(r.Line(0), "Max health 100");
    // Hat 4 is row 1, column 1. No Rebuild follows, so the click itself has to update the record,
    // the stats and the line: 100 x 1.2 = 120.
    r.shop->normalHatList[1].equippedButton[1]->Click();
    EXPECT_EQ(r.record().wearHatNumber, 4);
    EXPECT_EQ(r.Line(0), "Max health 120");
    EXPECT_FLOAT_EQ(r.gm->maxHealth, 120);
}

TEST(Wearing, MovesTheEquippedMarkAndShowsTheHatOnTheMaggotAndInTheMenu) {
    ShopRig r;
    Own(r, {4, 40});
    r.StartShop();
    r.Rebuild();
    auto& first = r.shop->normalHatList[1];
    auto& second = r.shop->normalHatList[13];
    first.equippedButton[1]->Click();
    EXPECT_EQ(first.equippedText[1]->text, "Equipped");
    EXPECT_EQ(first.equippedButton[1]->gameObject().GetComponent<Image>()->sprite, "equipped_look");
    EXPECT_EQ(r.shop->playerHatSpriteRenderer->sprite, "hat_4");
    EXPECT_EQ(r.shop->playerHatUIImage->sprite, "hat_4");

    second.equippedButton[1]->Click();  // hat 40 stands in set 13, column 1
    EXPECT_EQ(r.record().wearHatNumber, 40);
    // The shop remembers the place of the hat last put on: 40 / 3 = 13 and 40 % 3 = 1.
    EXPECT_EQ(r.shop->row, 13);
    EXPECT_EQ(r.shop->column, 1);
    // The hat worn before must get back both its text and its button picture, or two hats would
    // look equipped at once.
    EXPECT_EQ(first.equippedText[1]->text, "Wear");
    EXPECT_EQ(first.equippedButton[1]->gameObject().GetComponent<Image>()->sprite, "wear_look");
    EXPECT_EQ(second.equippedText[1]->text, "Equipped");
    EXPECT_EQ(r.shop->playerHatSpriteRenderer->sprite, "hat_40");

    second.equippedButton[1]->Click();  // no way to take it off
    EXPECT_EQ(r.record().wearHatNumber, 40);
    EXPECT_EQ(second.equippedText[1]->text, "Equipped");
}

TEST(Wearing, OnlyTheFirstWearOfAShopIsSilent) {
    GameFixture g;
    g.record().getNormalHat[4] = true;
    // The worn hat is in the record before the scene loads, so the shop puts it on during
    // start-up; that wear must leave no click in the audio log.
    g.record().wearHatNumber = 4;
    g.hw.world.LoadScene();
    g.frames(2);
    EXPECT_TRUE(g.hw.loop.audio.Played("click").empty());
    ShopManager& shop = *g.gm().shopManager;
    // Calls the handler directly for the same hat. Exactly one click shows that the silence was
    // used up at load and that wearing an already worn hat still sounds.
    shop.HatEquippedButtonClicked(4);
    EXPECT_EQ(g.hw.loop.audio.Played("click").size(), 1u);
}

TEST(Wearing, AfterAReloadTheWornHatIsEquippedOnTheGridAndTheMaggot) {
    GameFixture g;
    ShopManager* shop = g.gm().shopManager;
    // Both hats are taken from the set table by position, so the grid cells checked below stay
    // right whatever numbers the content gives them.
    const int hat = shop->normalHatSetInfo[2].hatNum[2];
    g.record().getNormalHat[static_cast<size_t>(hat)] = true;
    g.record().getNormalHat[static_cast<size_t>(shop->normalHatSetInfo[0].hatNum[0])] = true;
    g.record().wearHatNumber = hat;
    g.hw.world.LoadScene();
    g.frames(2);
    // The scene was loaded again, so the manager is fetched again rather than used through the
    // pointer from before the load.
    shop = g.gm().shopManager;
    EXPECT_EQ(shop->normalHatList[2].equippedText[2]->text, "Equipped");
    // The second owned hat is the contrast: owned but not worn, it must offer to be worn.
    EXPECT_EQ(shop->normalHatList[0].equippedText[0]->text, "Wear");
    EXPECT_EQ(shop->playerHatSpriteRenderer->sprite, shop->normalHatPro[static_cast<size_t>(hat)].sprite);
    // The shipped health bonus is in the maximum health before the first run.
    EXPECT_FLOAT_EQ(g.gm().maxHealth, 300 * (1 + shop->normalHatPro[static_cast<size_t>(hat)].hpEfficient) *
                                          (1 + shop->upgradePro[0].currentHatSetBonusAmount));
}

// Bounds as a designer might set them: normal hats 8, 12, ... 38; gold 44 ... 75.
const LockManager::Bounds kNormal{8, 12, 16, 20, 25, 30, 34, 38};
// Bounds are exclusive upper ends of what is open, so the last value, 75, is one past the last hat
// and leaves no gold hat locked.
const LockManager::Bounds kGold{44, 50, 56, 62, 67, 71, 74, 75};

struct LockCase {
    int gate;
    std::vector<int> lockedRows;
    std::vector<int> lockedHats;  // among the probes below
};
void PrintTo(const LockCase& c, std::ostream* os) { *os << "gate " << c.gate; }
class Locks : public ::testing::TestWithParam<LockCase> {};

TEST_P(Locks, FollowTheGateLevel) {
    const LockCase& c = GetParam();
    // Checks the full range of rows, so a row absent from lockedRows must be open, not merely
    // unlisted.
    for (int row = 0; row < shop::kUpgradeRows; ++row) {
        const bool want = std::find(c.lockedRows.begin(), c.lockedRows.end(), row) != c.lockedRows.end();
        EXPECT_EQ(LockManager::UpgradeRowLocked(c.gate, row), want) << "row " << row;
    }
    // The probes sit on both sides of a bound, such as 7 and 8, 11 and 12, 43 and 44, to catch a
    // comparison that is off by one. A hat outside this list would go unchecked even if a case
    // named it.
    for (int h : {0, 7, 8, 11, 12, 37, 38, 43, 44, 49, 50, 73, 74}) {
        const bool want = std::find(c.lockedHats.begin(), c.lockedHats.end(), h) != c.lockedHats.end();
        EXPECT_EQ(LockManager::HatLocked(c.gate, h, kNormal, kGold), want) << "hat " << h;
    }
}

// Gate 0 locks hats from 8 up, including 38 to 43. From gate 1 to 7 normal hats are locked from
// kNormal[gate] to 37, while gold hats use the bound one place earlier, kGold[gate - 1]: gate 1
// locks 12 to 37 and 44 up, gate 2 locks 16 to 37 and 50 up. At gate 7 just hat 74 is left, and at
// 8 nothing. Gates outside the table, 30 and -1, lock nothing.
INSTANTIATE_TEST_SUITE_P(
    Gates, Locks,
    ::testing::Values(LockCase{0, {3, 4, 5, 6, 7, 8, 9}, {8, 11, 12, 37, 38, 43, 44, 49, 50, 73, 74}},
                      LockCase{1, {7, 8, 9}, {12, 37, 44, 49, 50, 73, 74}},
                      LockCase{2, {}, {37, 50, 73, 74}},
                      LockCase{7, {}, {74}},
                      LockCase{8, {}, {}},
                      LockCase{30, {}, {}},
                      LockCase{-1, {}, {}}));

TEST(Locks, TheSceneShowsOverlaysForTheRecordsGateAndOwnedHatsStayLocked) {
    GameFixture g;
    g.record().gateLevel = 1;
    g.record().getNormalHat[37] = true;
    g.hw.world.LoadScene();
    g.frames(2);
    const ShopManager& shop = *g.gm().shopManager;
    for (int row = 0; row < shop::kUpgradeRows; ++row)
        EXPECT_EQ(shop.upgradeList[static_cast<size_t>(row)].unlockImage->activeSelf(), row >= 7 && row <= 9) << row;
    // The expectation uses the loaded content's bounds and calls HatLocked itself, so this checks
    // that the overlays follow the rule; the rule's own numbers are covered by the cases above.
    const auto& boxes = g.content.boxcards;
    for (size_t i = 0; i < shop.normalHatSetInfo.size(); ++i)
        for (size_t j = 0; j < 3; ++j) {
            // The hat number comes from the set table because overlays are placed by set and
            // column, while locking goes by hat number.
            const int h = shop.normalHatSetInfo[i].hatNum[j];
            EXPECT_EQ(shop.normalHatList[i].unlockImage[j]->activeSelf(), LockManager::HatLocked(1, h, boxes.hatValueBoundary, boxes.goldHatValueBoundary)) << h;
        }
    // Hat 37 is owned and shown, and locked still.
    EXPECT_EQ(shop.normalHatList[12].titleText[1]->text, shop.normalHatPro[37].name.eng);
    // Row 12, column 1 is expected to hold hat 37 in the shipped sets; moving that hat to another
    // set would break these two checks.
    EXPECT_TRUE(shop.normalHatList[12].unlockImage[1]->activeSelf());
}

} // namespace
