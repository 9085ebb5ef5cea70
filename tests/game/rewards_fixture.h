#pragma once
// Driving the reward box as a player does: tap the closed box, turn cards, close.
#include "rewards/boxcard_manager.h"
#include "support/game_fixture.h"

namespace testing_support {

inline BoxcardManager& Boxes(GameFixture& g) { return *g.gm().boxcardManager; }

// Taps the given cards in order and lets every turn finish (real time: it runs paused too).
inline void TurnCards(GameFixture& g, std::initializer_list<int> cards) {
    for (int i : cards) {
        Boxes(g).boxcardList[static_cast<size_t>(i)].cardButton->Click();
        g.frames(1);
    }
    for (int i = 0; i < 600 && Boxes(g).turning(); ++i) g.frames(1);
    ASSERT_FALSE(Boxes(g).turning());
}

// The closed box is shown: open it, turn all four cards and close the panel.
inline void OpenWholeBox(GameFixture& g) {
    BoxcardManager& b = Boxes(g);
    ASSERT_TRUE(b.showBoxPanel->activeInHierarchy());
    b.showBoxPanel->transform().Find("Card/Box")->gameObject().GetComponent<engine::Button>()->Click();
    TurnCards(g, {0, 1, 2, 3});
    ASSERT_TRUE(b.closeButton->Click());
    g.frames(1);
}

} // namespace testing_support
