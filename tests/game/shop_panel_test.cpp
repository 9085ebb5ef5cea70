// The shop panel as a player reaches it: the menu's button, Tab and a pad, the back key,
// focus and confirm, and the hat grid's scrolling by wheel, drag and focus.
#include "support/game_fixture.h"

#include "shop/shop_manager.h"
#include "shop/shop_panel.h"

#include <gtest/gtest.h>

using namespace engine;
using testing_support::GameFixture;

namespace {

struct ShopFixture : GameFixture {
    // A player past the guided first run and its menu steps, so no tutorial panel covers
    // the menu.
    ShopFixture() {
        gm().gameTitlePanel->SetActive(false);
        record().tutorial[1] = true;
        hw.world.LoadScene();
        frames(2);
    }
    ShopPanel& panel() { return *refs.shopPanel; }
    ShopManager& shop() { return *gm().shopManager; }
    void Press(void (*set)(InputState&)) {
        set(hw.world.input());  // read by this frame's updates, cleared at its end
        frames(1);
    }
    // The buy button of upgrade row n, as the panel lists it for the focus.
    Button* BuyButton(int n) {
        for (auto& f : panel().focusables)
            if (f.tab == 0 && n-- == 0) return f.button;
        return nullptr;
    }
    void OpenByButton() {
        refs.shopButton->Click();
        seconds(0.5);
    }
};

TEST(ShopPanel, TheMenuButtonOpensItWithItsTweenAndCloseReturnsToTheMenu) {
    ShopFixture g;
    g.record().currentGold = 1234;
    EXPECT_FALSE(g.panel().IsOpen());
    g.refs.shopButton->Click();
    ASSERT_TRUE(g.panel().IsOpen());
    g.frames(3);
    EXPECT_GT(g.panel().tween->progress(), 0);
    EXPECT_LT(g.panel().tween->progress(), 1);  // still growing
    g.seconds(0.5);
    EXPECT_EQ(g.panel().tween->progress(), 1);
    EXPECT_EQ(g.panel().goldText->text, "1234");
    g.refs.shopCloseButton->Click();
    g.seconds(0.5);
    EXPECT_FALSE(g.panel().panel->activeSelf());
    EXPECT_TRUE(g.gm().shopTween->gameObject().activeSelf()) << "the menu is there again";
}

TEST(ShopPanel, BuyingShowsTheNewGoldAtOnce) {
    ShopFixture g;
    g.OpenByButton();
    g.record().currentGold = 10000;
    const double price = g.shop().upgradePro[0].currentPrice;
    g.shop().PurchaseUpgrade(0);
    g.frames(1);
    EXPECT_EQ(g.panel().goldText->text, FormatWhole(10000 - price));
}

TEST(ShopPanel, TabOrAPadsYOpensAndTheBackKeyClosesWithoutAskingToQuit) {
    ShopFixture g;
    g.Press([](InputState& in) { in.shopDown = true; });
    EXPECT_TRUE(g.panel().IsOpen());
    g.seconds(0.5);
    g.Press([](InputState& in) { in.backDown = true; });
    EXPECT_FALSE(g.panel().IsOpen());
    EXPECT_FALSE(g.gm().quitPanel->activeSelf());
    g.seconds(0.5);
    g.Press([](InputState& in) { in.backDown = true; });  // in the menu again: the quit question
    EXPECT_TRUE(g.gm().quitPanel->activeSelf());
}

TEST(ShopPanel, StaysShutDuringARunAndUnderAnotherPanel) {
    ShopFixture g;
    g.refs.settingButton->Click();
    g.refs.shopButton->Click();
    EXPECT_FALSE(g.panel().IsOpen());
    g.refs.resumeButton->Click();
    g.NoSpawns();
    g.StartRun();
    g.Press([](InputState& in) { in.shopDown = true; });
    EXPECT_FALSE(g.panel().IsOpen());
}

TEST(ShopPanel, ArrowsMoveTheFocusAndConfirmPressesIt) {
    ShopFixture g;
    g.OpenByButton();
    g.record().currentGold = 100000;
    // The first arrow shows the focus on the tab's first entry: row 0's buy button.
    g.Press([](InputState& in) { in.navigateY = -1; });
    ASSERT_GE(g.panel().focused(), 0);
    EXPECT_TRUE(g.panel().focusFrame->activeSelf());
    g.Press([](InputState& in) { in.navigateY = -1; });  // down to row 1
    g.Press([](InputState& in) { in.confirmDown = true; });
    EXPECT_EQ(g.record().upgradeLevel[1], 1);
    EXPECT_EQ(g.record().upgradeLevel[0], 0);
    // Up twice reaches the tab straight above (the hats); right moves along the tabs.
    g.Press([](InputState& in) { in.navigateY = 1; });
    g.Press([](InputState& in) { in.navigateY = 1; });
    g.Press([](InputState& in) { in.confirmDown = true; });
    EXPECT_TRUE(g.shop().shopPanel[1]->activeSelf());
    g.Press([](InputState& in) { in.navigateX = 1; });
    g.Press([](InputState& in) { in.confirmDown = true; });
    EXPECT_TRUE(g.shop().shopPanel[2]->activeSelf());
}

TEST(HatGridScroll, RowsShowOnlyWhollyInsideAndTheWheelAndADragMoveThem) {
    ShopFixture g;
    g.OpenByButton();
    g.refs.shopTabButtons[1]->Click();
    g.frames(1);
    ShopPanel& p = g.panel();
    auto visible = [&] {
        std::vector<int> v;
        for (size_t i = 0; i < p.gridRows.size(); ++i)
            if (p.gridRows[i]->activeSelf()) v.push_back(static_cast<int>(i));
        return v;
    };
    EXPECT_EQ(visible(), (std::vector<int>{0, 1, 2}));
    g.Press([](InputState& in) { in.wheel = -1; });  // half a row: the cut rows hide
    EXPECT_EQ(p.scroll(), 125);
    EXPECT_EQ(visible(), (std::vector<int>{1, 2}));
    g.Press([](InputState& in) { in.wheel = 1; });
    g.Press([](InputState& in) { in.wheel = -2; });  // two notches towards the player: a row on
    EXPECT_EQ(p.scroll(), 250);
    EXPECT_EQ(visible(), (std::vector<int>{1, 2, 3}));
    g.Press([](InputState& in) { in.wheel = 40; });
    EXPECT_EQ(p.scroll(), 0) << "never above the first row";

    // A finger pushes the list up by 500 units inside the grid, 100 a frame.
    const Vec2 start = p.grid->GetComponent<UIRect>()->CanvasCenter();
    for (int k = 0; k <= 5; ++k) {
        g.hw.world.input().pointerHeld = true;
        g.hw.world.input().pointerCanvas = start + Vec2{0, 100.0f * static_cast<float>(k)};
        g.frames(1);
    }
    g.hw.world.input().pointerHeld = false;
    g.frames(1);
    EXPECT_EQ(p.scroll(), 500);
    EXPECT_EQ(visible(), (std::vector<int>{2, 3, 4}));
    p.ScrollBy(1e6f);
    EXPECT_EQ(p.scroll(), 250 * 25 - 750) << "the last row ends at the bottom";
    EXPECT_EQ(visible(), (std::vector<int>{22, 23, 24}));
}

TEST(HatGridScroll, TheFocusBringsItsRowIntoView) {
    ShopFixture g;
    g.OpenByButton();
    g.refs.shopTabButtons[1]->Click();
    g.frames(1);
    g.Press([](InputState& in) { in.navigateY = -1; });  // the first wear button
    for (int k = 0; k < 4; ++k) g.Press([](InputState& in) { in.navigateY = -1; });
    EXPECT_EQ(g.panel().scroll(), 500);  // row 4 at the bottom of the view
    EXPECT_TRUE(g.panel().gridRows[4]->activeSelf());
    auto& f = g.panel().focusables[static_cast<size_t>(g.panel().focused())];
    EXPECT_EQ(f.gridRow, 4);
}

TEST(Locks, ALockedRowsButtonIsCoveredAndTappingItOnlySaysNo) {
    ShopFixture g;
    g.OpenByButton();
    g.record().currentGold = 100000;
    ASSERT_TRUE(g.shop().upgradeList[5].unlockImage->activeSelf());  // gate 0: rows 3..9 locked
    Button* buy = g.BuyButton(5);
    ASSERT_NE(buy, nullptr);
    ASSERT_EQ(buy->gameObject().transform().parent(), g.shop().upgradeList[5].titleText->transform().parent());
    const Vec2 at = buy->gameObject().GetComponent<UIRect>()->CanvasCenter();
    Button* hit = HitTestButton(g.hw.world, at);
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(hit, buy);
    g.hw.loop.audio.Clear();
    hit->Click();
    EXPECT_EQ(g.record().upgradeLevel[5], 0);
    EXPECT_EQ(g.hw.loop.audio.Played("error").size(), 1u);
    // The arrows reach the locked row too; confirm there says no as a tap does.
    for (int k = 0; k < 4; ++k) g.Press([](InputState& in) { in.navigateY = -1; });
    ASSERT_EQ(g.panel().focusables[static_cast<size_t>(g.panel().focused())].button, g.BuyButton(3));
    g.Press([](InputState& in) { in.confirmDown = true; });
    EXPECT_EQ(g.record().upgradeLevel[3], 0);
    EXPECT_EQ(g.hw.loop.audio.Played("error").size(), 2u);
    // Row 0 is never locked: its button is the one under the pointer.
    const Vec2 free = g.BuyButton(0)->gameObject().GetComponent<UIRect>()->CanvasCenter();
    EXPECT_EQ(HitTestButton(g.hw.world, free), g.BuyButton(0));
}

} // namespace
