// Upgrades: prices, buying, what each row writes into the run controller and its line.
#include "game/shop_rig.h"
#include "support/game_fixture.h"

#include "data/save_and_load.h"
#include "sound/sound_manager.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::GameFixture;
using testing_support::ShopRig;

namespace {

// Checks the shop's upgrade rules at three levels: the price formula alone, the shop alone through
// ShopRig with numbers each test gives, and whole-scene purchases, tabs and reloads through
// GameFixture. Levels in the player record go through UpgradeAbilityApply into the run
// controller's fields, and SetUpgradeExplanationText turns those fields into text. A test of the
// lines therefore writes the fields after the first call and before the second. The language is
// static state, set once the fixture is built and before the text is written.
struct PriceCase {
    const char* name;
    double basicPrice, increasePrice;
    float ratio;
    int level;
    double price;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// PriceCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }

class Price : public ::testing::TestWithParam<PriceCase> {};

// The growth is cut down to a multiple of ten before the basic price is added, so the basic price
// keeps its own fraction: 0.5 plus a growth of 3510 gives 3510.5.
TEST_P(Price, FollowsThePowerLawInItsSteps) {
    const PriceCase& c = GetParam();
    shop::UpgradeRow row;
    row.basicPrice = c.basicPrice;
    row.increasePrice = c.increasePrice;
    row.increasePriceRatio = c.ratio;
    EXPECT_EQ(ShopManager::PriceAtLevel(row, c.level), c.price);
}

// The lambda names each case from its name field. GoogleTest accepts only letters, digits and
// underscores there, and the names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Levels, Price,
    ::testing::Values(
        PriceCase{"LevelZeroIsTheBasicPrice", 300, 60, 1, 0, 300},
        PriceCase{"LevelOne", 300, 60, 1, 1, 360},
        PriceCase{"GrowthRoundsDownToTens", 300, 60, 1, 2, 450},  // 60 x 2^1.4 = 158.3
        PriceCase{"LevelTen", 300, 60, 1, 10, 1800},              // 60 x 25.12 = 1507
        // 100 x 1.3f is 129.99999... in double; as a float it is 130, so 130 is added, not 120.
        PriceCase{"TheProductIsAFloatBeforeTheDivision", 500, 100, 1.3f, 1, 630},
        // 32^1.4 in float is 127.99999 (128 in double): 25 x 1.1 x 127.99999 = 3519.99 -> 3510.
        PriceCase{"ThePowerIsTakenInFloat", 0.5, 25, 1.1f, 32, 3510.5}),
    [](const auto& p) { return std::string(p.param.name); });

// Equality is the edge of the gold check: 300 gold against a price of 300 has to buy. One level
// then adds 60 x 1^1.4 = 60, so the next price is 360.
TEST(Buying, GoldEqualToThePriceBuysOneLevelAndEndsAtZero) {
    GameFixture g;
    ShopManager& shop = *g.gm().shopManager;
    auto& row = shop.upgradePro[0];
    row.basicPrice = 300;
    row.increasePrice = 60;
    row.increasePriceRatio = 1;
    row.increaseStatsAmount = 20;
    row.maxLevel = 5;
    // The current price is stored apart from the numbers it is computed from, so it is set along
    // with them to keep the row consistent.
    row.currentPrice = 300;
    g.record().currentGold = 300;
    // Forgets the sounds played so far, so the counts below belong to this purchase.
    g.hw.loop.audio.Clear();

    shop.PurchaseUpgrade(0);

    EXPECT_EQ(g.record().currentGold, 0);
    EXPECT_EQ(g.record().upgradeLevel[0], 1);
    EXPECT_EQ(row.currentPrice, 360);
    EXPECT_EQ(shop.upgradeList[0].currentPriceText->text, "360");
    EXPECT_EQ(g.gm().goldText->text, "0");
    EXPECT_EQ(g.hw.loop.audio.Played("buy").size(), 1u);
    EXPECT_TRUE(g.hw.loop.audio.Played("error").empty());
    // 300 + 20, and the line says it at once.
    EXPECT_FLOAT_EQ(g.gm().maxHealth, 320);
    EXPECT_EQ(shop.upgradeList[0].explanationText->text, "Max health 320");
}

TEST(Buying, TooLittleGoldOrTheTopLevelPlaysTheErrorAndChangesNothing) {
    GameFixture g;
    ShopManager& shop = *g.gm().shopManager;
    auto& row = shop.upgradePro[2];
    row.basicPrice = 100;
    row.increasePrice = 50;
    row.increasePriceRatio = 1;
    row.maxLevel = 2;
    row.currentPrice = 100;
    // One coin short of the price of 100, the other side of the edge tested above.
    g.record().currentGold = 99;
    g.hw.loop.audio.Clear();
    shop.PurchaseUpgrade(2);
    EXPECT_EQ(g.record().currentGold, 99);
    EXPECT_EQ(g.record().upgradeLevel[2], 0);
    EXPECT_EQ(g.hw.loop.audio.Played("error").size(), 1u);

    // From 1000 gold the two levels take 100 and then 100 + 50 x 1^1.4 = 150, which leaves 750.
    // Level 2 is this row's top, so the third call has gold enough and is refused for its level
    // alone.
    g.record().currentGold = 1000;
    shop.PurchaseUpgrade(2);  // 100
    shop.PurchaseUpgrade(2);  // 150, the last level
    EXPECT_EQ(g.record().upgradeLevel[2], 2);
    EXPECT_EQ(g.record().currentGold, 750);
    EXPECT_EQ(shop.upgradeList[2].currentPriceText->text, "MAX");
    // The two purchases above have played the buy sound, so the log is emptied before checking
    // that the refused one does not.
    g.hw.loop.audio.Clear();
    shop.PurchaseUpgrade(2);
    EXPECT_EQ(g.record().upgradeLevel[2], 2);
    EXPECT_EQ(g.record().currentGold, 750);
    EXPECT_EQ(g.hw.loop.audio.Played("error").size(), 1u);
    EXPECT_TRUE(g.hw.loop.audio.Played("buy").empty());
}

TEST(Buying, ThePriceTextReadsMaxAfterAReloadAtTheTop) {
    GameFixture g;
    // The top level is written straight into the record, without a purchase, so the text has to
    // come from the scene load and not from buying.
    g.record().upgradeLevel[0] = g.gm().shopManager->upgradePro[0].maxLevel;
    g.hw.world.LoadScene();
    g.frames(2);
    EXPECT_EQ(g.gm().shopManager->upgradeList[0].currentPriceText->text, "MAX");
}

// Every row with its own step, level 2, a set bonus of 0.5 on every row and a worn hat of
// +20%: each field gets its own formula.
TEST(UpgradeResults, EveryRowWritesItsFormula) {
    ShopRig r;
    // One step per row. At level 2 with a bonus of 0.5 a plain row gives 2 x step x 1.5, so row 5
    // gives 2 x 10 x 1.5 = 30. Rows 0, 2 and 9 add their base first, and the bonus multiplies the
    // sum.
    const float steps[shop::kUpgradeRows] = {50, 0.1f, 1.5f, 0.01f, 0.02f, 10, 0.03f, 0.04f, 0.05f, 1, 25, 0.1f, 0.25f, 1, 0.05f};
    for (int n = 0; n < shop::kUpgradeRows; ++n) {
        r.shop->upgradePro[static_cast<size_t>(n)].increaseStatsAmount = steps[n];
        r.shop->upgradePro[static_cast<size_t>(n)].currentHatSetBonusAmount = 0.5f;
        r.record().upgradeLevel[static_cast<size_t>(n)] = 2;
    }
    // The worn hat's fraction is added to 1 and multiplies max health last: 400 x 1.5 = 600, then
    // 600 x 1.2 = 720. Armour does not take it and stays at 13 x 1.5 = 19.5.
    r.shop->normalHatPro[7].hpEfficient = 0.2f;
    r.record().wearHatNumber = 7;
    for (int pass = 0; pass < 2; ++pass) {  // rebuilt from scratch: a second call gives the same
        r.shop->UpgradeAbilityApply();
        const GameManager& g = *r.gm;
        EXPECT_FLOAT_EQ(g.maxHealth, 720);  // (300 + 100) x 1.5 x 1.2
        EXPECT_FLOAT_EQ(g.decreaseHpDownSpeed, 0.3f);
        EXPECT_FLOAT_EQ(g.defensePoint, 19.5f);  // (10 + 3) x 1.5
        EXPECT_FLOAT_EQ(g.increaseAdditionalHp, 0.03f);
        EXPECT_FLOAT_EQ(g.increaseAdditionalExp, 0.06f);
        EXPECT_FLOAT_EQ(g.startFurtherDistance, 30);
        EXPECT_FLOAT_EQ(g.increaseGetGoldAmount, 0.09f);
        EXPECT_FLOAT_EQ(g.increasePuffScale, 0.12f);
        EXPECT_FLOAT_EQ(g.increasePuffTime, 0.15f);
        EXPECT_EQ(g.maxPuffNumber, 4);  // 1.5 x (2 + 1) = 4.5, truncated
        // The item rows take no set bonus.
        EXPECT_FLOAT_EQ(g.consumableStartFurtherDistance, 200);
        // Each item row adds level x step to a base of its own. Row 11 is 2 + 2 x 0.1 = 2.2, row
        // 12 is 0.5 + 2 x 0.25 = 1, row 13 is 1 + 2 x 1 = 3 and row 14 is 0.3 + 2 x 0.05 = 0.4.
        EXPECT_FLOAT_EQ(g.consumableIncreaseGetGoldAmount, 2.2f);
        EXPECT_FLOAT_EQ(g.consumableEternityIncreaseHp, 1.0f);
        EXPECT_EQ(g.consumableMaxPuffIncrease, 3);
        EXPECT_FLOAT_EQ(g.consumableBonusLifeRecoverAmout, 0.4f);
    }
}

// A step of 3 at level 0 adds nothing, so the bases stand alone. A set bonus wrongly applied would
// show at once: 150 x 1.8 is 270.
TEST(UpgradeResults, ItemRowsAtLevelZeroGiveTheirBaseWhateverTheSets) {
    ShopRig r;
    for (auto& p : r.shop->upgradePro) {
        p.increaseStatsAmount = 3;
        p.currentHatSetBonusAmount = 0.8f;
    }
    r.shop->UpgradeAbilityApply();
    EXPECT_FLOAT_EQ(r.gm->consumableStartFurtherDistance, 150);
    EXPECT_FLOAT_EQ(r.gm->consumableIncreaseGetGoldAmount, 2);
    EXPECT_FLOAT_EQ(r.gm->consumableEternityIncreaseHp, 0.5f);
    EXPECT_EQ(r.gm->consumableMaxPuffIncrease, 1);
    EXPECT_FLOAT_EQ(r.gm->consumableBonusLifeRecoverAmout, 0.3f);
}

TEST(UpgradeResults, PuffChargesAreOneAloneAndThreeWithHalfASetOverOneLevel) {
    ShopRig r;
    r.shop->upgradePro[9].increaseStatsAmount = 1;
    r.shop->UpgradeAbilityApply();
    EXPECT_EQ(r.gm->maxPuffNumber, 1);
    r.record().upgradeLevel[9] = 1;
    // The charge a player has without upgrades is inside the bracket, so the bonus lifts it too.
    // With the bonus on the level alone the result would be 1 + 1.5, truncated to 2.
    r.shop->upgradePro[9].currentHatSetBonusAmount = 0.5f;
    r.shop->UpgradeAbilityApply();
    EXPECT_EQ(r.gm->maxPuffNumber, 3);  // 1.5 x (1 + 1)
}

TEST(UpgradeLines, EveryLineInEnglish) {
    ShopRig r;
    GameManager& g = *r.gm;
    r.shop->UpgradeAbilityApply();
    // The levels stay at 0 while the fields are written by hand, which shows that the lines are
    // made from the run controller's fields and not from the record.
    g.maxHealth = 345.6f;
    g.decreaseHpDownSpeed = 0.125f;
    g.defensePoint = 12.34f;
    g.increaseAdditionalHp = 0.2f;
    g.increaseAdditionalExp = 0.07f;
    g.startFurtherDistance = 40;
    g.increaseGetGoldAmount = 0.15f;
    g.increasePuffScale = 0.09f;
    g.increasePuffTime = 0.12f;
    g.maxPuffNumber = 2;
    g.consumableStartFurtherDistance = 180;
    g.consumableIncreaseGetGoldAmount = 2.2f;
    g.consumableEternityIncreaseHp = 1.3f;
    g.consumableMaxPuffIncrease = 2;
    g.consumableBonusLifeRecoverAmout = 0.33f;
    r.shop->SetUpgradeExplanationText();
    // The values are chosen to show the rounding: 345.6 reads 346, 0.125 reads 13%, 12.34 keeps
    // one decimal, and a factor of 2.2 reads 220%. Row 12 is whole in English, so 1.3 reads 1.
    const char* want[shop::kUpgradeRows] = {
        "Max health 346",
        "Health loss -13%",
        "Armor 12.3",
        "Gain +20% more health from meat",
        "Gain +7% more evolution point from meat",
        "Start 40 further",
        "Gold collected +15%",
        "Skill body size +9%",
        "Skill duration +12%",
        "Skill max +2",
        "In this game, start 180m further.",
        "In this game, gold collected +220%",
        "In this game, eating meat will give 1 permenant health.",
        "In this game, skill max +2",
        "In this game, reincarnate with 33% health.",
    };
    for (int n = 0; n < shop::kUpgradeRows; ++n) EXPECT_EQ(r.Line(n), want[n]) << "row " << n;
}

struct LanguageCase {
    int language;
    const char* armour;
    const char* meatHealth;  // row 12: whole in English, one decimal elsewhere
    FontFace font;
};
// This suite has no name generator, so its tests are numbered by position, and this text tells
// which language failed.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << "language " << c.language; }
class UpgradeLinesByLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(UpgradeLinesByLanguage, TakeTheLanguagesWordsAndRowTwelvesFormat) {
    const LanguageCase& c = GetParam();
    ShopRig r;
    // Set after the rig is built, because its constructor calls ResetGameStatics, and before the
    // lines are written in that language.
    SaveAndLoad::languageNum = c.language;
    r.shop->UpgradeAbilityApply();
    r.gm->defensePoint = 10;
    r.gm->consumableEternityIncreaseHp = 1.3f;
    r.shop->SetUpgradeExplanationText();
    EXPECT_EQ(r.Line(2), c.armour);
    EXPECT_EQ(r.Line(12), c.meatHealth);
    for (int n = 0; n < shop::kUpgradeRows; ++n)
        EXPECT_EQ(r.shop->upgradeList[static_cast<size_t>(n)].explanationText->font, c.font) << "row " << n;
}

// Language 7 lies outside 0 to 3 and falls back to the English words, the English form of row 12
// and the default font. Armour of 10 shows no decimal, although 12.34 shows one.
INSTANTIATE_TEST_SUITE_P(
    Languages, UpgradeLinesByLanguage,
    ::testing::Values(
        LanguageCase{0, "Armor 10", "In this game, eating meat will give 1 permenant health.", FontFace::Default},
        LanguageCase{1, "방어력 10", "이번 게임에서 고기를 먹을 때마다 1.3 의 체력을 영구적으로 획득한다.", FontFace::Default},
        LanguageCase{2, "Armură 10", "În acest joc , consumarea cărnii îţi va oferi 1.3 viaţă permanentă.", FontFace::Default},
        LanguageCase{3, "马甲 10", "在这场吃肉, 1.3 的体力变成永久状态", FontFace::Chinese},
        LanguageCase{7, "Armor 10", "In this game, eating meat will give 1 permenant health.", FontFace::Default}));

struct TabCase {
    int language;
    std::array<const char*, 3> titles;
};
void PrintTo(const TabCase& c, std::ostream* os) { *os << "language " << c.language; }
class ShopTabs : public ::testing::TestWithParam<TabCase> {};

TEST_P(ShopTabs, ShowOnePanelAndTheirTitle) {
    const TabCase& c = GetParam();
    GameFixture g;
    // The scene has already started by now, so each title has to be chosen when its tab is
    // clicked.
    SaveAndLoad::languageNum = c.language;
    ShopManager& shop = *g.gm().shopManager;
    for (int k = 0; k < 3; ++k) {
        shop.ClickShopTap(k);
        EXPECT_EQ(shop.shopTitleText->text, c.titles[static_cast<size_t>(k)]);
        for (int other = 0; other < 3; ++other)
            EXPECT_EQ(shop.shopPanel[static_cast<size_t>(other)]->activeSelf(), other == k);
    }
    shop.ClickShopTap(5);  // no such tab: every panel hidden, the title stays
    EXPECT_EQ(shop.shopTitleText->text, c.titles[2]);
    EXPECT_EQ(shop.shopTitleText->font, c.language == 3 ? FontFace::Chinese : FontFace::Default);
}

INSTANTIATE_TEST_SUITE_P(Languages, ShopTabs,
                         ::testing::Values(TabCase{0, {"UPGRADE", "EQUIPMENT", "SUPPLY DEPOT"}},
                                           TabCase{1, {"업그레이드", "장비", "서플라이 디팟"}},
                                           TabCase{2, {"ÎMBUNĂTĂŢIRI", "ECHIPAMENT", "DEPOZIT DE PROVIZII"}},
                                           TabCase{3, {"升级", "设备", "补给仓库"}}));

TEST(ShopStart, TheFirstTabIsSilentTheNextOnesAreNot) {
    GameFixture g;
    EXPECT_TRUE(g.gm().shopManager->shopPanel[0]->activeSelf());
    // The log is not cleared first, because opening tab 0 at start-up must have left nothing in
    // it.
    EXPECT_TRUE(g.hw.loop.audio.Played("menuChange").empty());
    g.gm().shopManager->ClickShopTap(1);
    EXPECT_EQ(g.hw.loop.audio.Played("menuChange").size(), 1u);
}

TEST(ShopStart, PricesTitlesAndLinesComeFromTheRecord) {
    GameFixture g;
    // Level and language are written before the load, since titles, prices and lines are built
    // from them while the scene starts.
    g.record().upgradeLevel[1] = 2;
    SaveAndLoad::languageNum = 1;
    g.hw.world.LoadScene();
    g.frames(2);
    const ShopManager& shop = *g.gm().shopManager;
    const auto& row = shop.upgradePro[1];
    EXPECT_EQ(shop.upgradeList[1].titleText->text, row.name.kor);
    EXPECT_EQ(row.currentPrice, ShopManager::PriceAtLevel(row, 2));
    EXPECT_EQ(shop.upgradeList[1].currentPriceText->text, FormatWhole(row.currentPrice));
    // Level times step as a percentage holds only while row 1 has no set bonus, and this test
    // gives it none.
    EXPECT_EQ(shop.upgradeList[1].explanationText->text,
              "체력 감소 속도 -" + FormatWhole(2 * row.increaseStatsAmount * 100) + "%");
}

} // namespace

#include "scene/shopping_policy.h"

namespace {

TEST(ShoppingPolicy, BuysTheCheapestOpenLevelsUntilNoneIsAffordable) {
    GameFixture g;
    ShopManager& shop = *g.gm().shopManager;
    g.record().currentGold = 5000;  // gate 0: rows 3..9 are locked
    const auto bought = scene::ShopLikeAPlayer(shop);
    EXPECT_GT(bought.levelsBought, 0);
    // The reported spending is compared with what left the record, so the policy cannot miscount
    // unnoticed.
    EXPECT_EQ(bought.goldSpent, 5000 - g.record().currentGold);
    for (int n = 3; n <= 9; ++n) EXPECT_EQ(g.record().upgradeLevel[static_cast<size_t>(n)], 0) << n;
    // These are the rows gate 0 leaves open. One at its top level has nothing left to sell and is
    // skipped; any other must cost more than the gold that remains, or the policy stopped too
    // early.
    for (int n : {0, 1, 2, 10, 11, 12, 13, 14})
        if (g.record().upgradeLevel[static_cast<size_t>(n)] < shop.upgradePro[static_cast<size_t>(n)].maxLevel) {
            EXPECT_GT(shop.upgradePro[static_cast<size_t>(n)].currentPrice, g.record().currentGold) << n;
        }
}

} // namespace

namespace {

// A policy or a test that buys before the shop's scene start must not get levels for free.
TEST(Buying, BeforeTheShopStartsThePriceIsAlreadyKnown) {
    ShopRig r;
    r.record().currentGold = 1000;
    // The level is in the record before the shop wakes, and no frame runs before the purchase. The
    // price must therefore be 100 + 130 = 230 already, leaving 770 gold, where a price of 0 would
    // leave all 1000.
    r.record().upgradeLevel[0] = 2;
    r.shopObject->SetActive(true);  // wakes; Start comes with the next frame
    r.shop->PurchaseUpgrade(0);
    EXPECT_EQ(r.record().currentGold, 1000 - (100 + 10 * 13));  // 50 x 2^1.4 = 131.9
    EXPECT_EQ(r.record().upgradeLevel[0], 3);
}

} // namespace
