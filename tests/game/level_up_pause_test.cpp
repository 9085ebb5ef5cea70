// Two level-ups in one frame (two bites delivered together) while the card panel opens:
// the second waits for the first pick, and the run's time comes back after both.
#include "mutations/card_manager.h"
#include "support/game_fixture.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::GameFixture;

TEST(LevelUp, ASecondLevelUpWhileThePanelIsOpenWaitsAndTimeComesBack) {
    GameFixture g(7);
    g.NoSpawns();
    g.StartRun();
    CardManager& cm = *g.refs.cardManager;
    auto pick = [&] {
        g.seconds(0.35);  // the buttons' lock
        for (int k = 0; k < cm.shownCards(); ++k) {
            const int n = cm.selectedCardNumber()[static_cast<size_t>(k)];
            if (cm.cardList[static_cast<size_t>(n)].cardGameObject->GetComponent<Button>()->Click()) break;
        }
        g.seconds(1.55);
    };
    g.gm().currentExp = 1e6f;
    g.gm().SetExp();
    ASSERT_TRUE(cm.cardPanel->activeSelf());
    g.gm().currentExp = 1e6f;
    g.gm().SetExp();  // the same frame's second bite
    EXPECT_EQ(g.gm().tempChoiceCardNumber, 1);
    EXPECT_EQ(g.hw.world.timeScale(), 0);
    pick();
    ASSERT_TRUE(cm.cardPanel->activeSelf()) << "the waiting choice opens after the pick";
    pick();
    EXPECT_FALSE(cm.cardPanel->activeSelf());
    EXPECT_EQ(g.hw.world.timeScale(), 1);
    EXPECT_EQ(g.gm().level(), 2);
}
