#include "support/game_fixture.h"

using namespace engine;
using testing_support::GameFixture;

TEST(StartExtras, TheHeadStartFreezesTheRunForOneRealSecond) {
    GameFixture g;
    g.record().consumableItem[0] = 1;
    g.StartRun();
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(g.gm().consumableItemImage[0]->activeSelf());
    EXPECT_EQ(g.hw.loop.audio.Played("itemUse").size(), 1u);
    g.seconds(0.95);
    EXPECT_EQ(Time::timeScale(), 0);
    g.seconds(0.1);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(g.gm().consumableItemImage[0]->activeSelf());
    EXPECT_EQ(g.record().consumableItem[0], 0);
}

TEST(StartExtras, WithoutItemsNothingIsUsedAndNothingPauses) {
    GameFixture g;
    g.StartRun();
    g.frames(1);
    EXPECT_EQ(Time::timeScale(), 1);
    for (GameObject* icon : g.gm().consumableItemImage) EXPECT_FALSE(icon->activeSelf());
    EXPECT_FLOAT_EQ(g.gm().sumOfGetGoldAmount, g.gm().increaseGetGoldAmount);
}

TEST(StartExtras, OneOfEachKindHeldIsUsedAndItsIconShown) {
    GameFixture g;
    g.record().consumableItem = {0, 1, 1, 1, 3};
    const int puffs = g.gm().maxPuffNumber;
    g.StartRun();
    EXPECT_EQ(g.record().consumableItem[4], 2) << "three of kind 4: one used";
    EXPECT_EQ(g.gm().reviveNumber, 1);
    EXPECT_EQ(g.record().consumableItem[1], 0);
    EXPECT_FLOAT_EQ(g.gm().sumOfGetGoldAmount, g.gm().increaseGetGoldAmount + g.gm().consumableIncreaseGetGoldAmount);
    EXPECT_TRUE(g.gm().activateVoodoo);
    EXPECT_EQ(g.gm().maxPuffNumber, puffs + g.gm().consumableMaxPuffIncrease);
    EXPECT_EQ(g.gm().currentPuffNumber, g.gm().maxPuffNumber);
    for (int k = 1; k < 5; ++k) EXPECT_TRUE(g.gm().consumableItemImage[static_cast<size_t>(k)]->activeSelf()) << k;
}
