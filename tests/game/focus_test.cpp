// Every panel played with keys or a pad alone: the focus ring, what it reaches, what it
// presses, and how a mouse or a finger puts it away.
#include "game/rewards_fixture.h"

#include "core/run_stats.h"
#include "core/settings_page.h"
#include "data/settings.h"
#include "mutations/card_manager.h"
#include "rewards/tutorial_manager.h"
#include "shop/shop_manager.h"
#include "shop/shop_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using testing_support::Boxes;
using testing_support::GameFixture;

namespace {

// The game fixture with a keyboard and pad on top. By default it stands at the menu with the title
// and the guided steps out of the way; with firstRunDone false it stays at the title, as on a
// first start.
struct Keys : GameFixture {
    explicit Keys(uint64_t seed = 1, bool firstRunDone = true) : GameFixture(seed, firstRunDone) {
        if (firstRunDone) {
            // Past the menu's guided steps too, so only the panel under test is up.
            gm().gameTitlePanel->SetActive(false);
            // Recorded before the scene is loaded again, so that the new scene finds the step
            // already done when it starts.
            record().tutorial[1] = true;
            hw.world.LoadScene();
            frames(2);
        }
    }
    FocusNavigator& nav() { return *refs.focus; }
    // One call is one press: the input is set, one frame reads it, and the next call starts fresh.
    // Two calls in a row are therefore two separate presses, not one held key.
    void Press(const std::function<void(InputState&)>& set) {
        set(hw.world.input());  // read by this frame's updates, cleared at its end
        frames(1);
    }
    // A dx of 1 goes right and a dy of 1 towards larger y on the canvas; Reach relies on both
    // signs.
    void Arrow(int dx, int dy) {
        Press([=](InputState& in) {
            in.navigateX = dx;
            in.navigateY = dy;
        });
    }
    void Confirm() { Press([](InputState& in) { in.confirmDown = true; }); }
    void Back() { Press([](InputState& in) { in.backDown = true; }); }
    // Only moves the pointer, without pressing anything, which is all it should take to put the
    // ring away.
    void Mouse() { Press([](InputState& in) { in.pointerMoved = true; }); }
    // Canvas coordinates make buttons under different parents comparable; local positions would
    // not be.
    static Vec2 At(const Button* b) { return b->gameObject().GetComponent<UIRect>()->CanvasCenter(); }

    // Arrows towards `target` as a player would: to its row first, then along it; true once
    // the ring is on it.
    bool Reach(const Button* target) {
        // The limit turns a button that cannot be reached into a failed test instead of an endless
        // walk between two others.
        for (int k = 0; k < 40; ++k) {
            Button* f = nav().focused();
            if (f == target) return true;
            if (!f) {
                Arrow(0, -1);  // shows the focus where it is
                continue;
            }
            const Vec2 d = At(target) - At(f);
            // Within 30 units of height counts as the same row. A target 200 to the right and 20
            // up is approached sideways; one 200 to the right and 80 down is approached downwards
            // first.
            const bool vertical = std::fabs(d.y) > 30;
            Arrow(vertical ? 0 : (d.x > 0 ? 1 : -1), vertical ? (d.y > 0 ? 1 : -1) : 0);
            // An unchanged focus means the arrow found no button that way. The other axis is tried
            // in the same round, so that a gap in a row or column does not end the walk.
            if (nav().focused() == f)  // nothing that way: try the other axis
                Arrow(vertical ? (d.x > 0 ? 1 : -1) : 0, vertical ? 0 : (d.y > 0 ? 1 : -1));
        }
        // The last arrow may have landed on the target after the loop's check, so it is looked at
        // once more.
        return nav().focused() == target;
    }
    bool RingShown() { return nav().ring->gameObject().activeInHierarchy(); }
};

// A panel and how a player gets it on screen.
struct PanelCase {
    // `open` starts from a fresh game, and `root` is asked only after the panel has opened, since
    // some panels are not settled until then.
    const char* name;
    std::function<void(Keys&)> open;
    std::function<GameObject*(Keys&)> root;  // whose buttons count; null: every button up
    // False keeps the tutorial alive, which the guided step needs.
    bool firstRunDone = true;
};

// GoogleTest finds this by its name and argument type and prints the panel's name when a case
// fails, instead of the raw bytes of the struct.
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

class EveryButton : public ::testing::TestWithParam<PanelCase> {};

TEST_P(EveryButton, IsReachedByArrowsAloneAndNothingBehindThePanelIs) {
    Keys g(1, GetParam().firstRunDone);
    GetParam().open(g);
    g.seconds(0.5);  // tweens and the cards' short wait are over
    GameObject* root = GetParam().root(g);
    // Buttons are gathered from the whole scene, not from the panel, because one behind the panel
    // that can still take the focus is just what has to be found.
    std::vector<Button*> all, up;
    for (GameObject* r : g.hw.world.Roots()) r->GetComponentsInChildren<Button>(all);
    for (Button* b : all)
        if (g.nav().Focusable(*b)) up.push_back(b);
    // Without this, a panel with nothing to focus would skip the loop below and pass.
    ASSERT_FALSE(up.empty());
    for (Button* b : up) {
        if (root) {
            bool inside = false;
            // Climbs from the button to the top of the scene and stops at the panel. A button on
            // the panel's own object counts as inside too.
            for (Transform* t = &b->gameObject().transform(); t && !inside; t = t->parent()) inside = &t->gameObject() == root;
            EXPECT_TRUE(inside) << b->gameObject().name << " behind the panel is focusable";
        }
        // Each walk begins where the one before ended, so the buttons are reached from varying
        // places and not always from the panel's first focus.
        EXPECT_TRUE(g.Reach(b)) << b->gameObject().name << " at " << Keys::At(b).x << "," << Keys::At(b).y;
    }
}

// Back during a run opens the settings panel, which is then the pause, so this case looks for its
// buttons under settingPanel.
void StartAndPause(Keys& g) {
    g.NoSpawns();
    g.StartRun();
    g.Back();
}

INSTANTIATE_TEST_SUITE_P(
    Panels, EveryButton,
    ::testing::Values(
        PanelCase{"Menu", [](Keys&) {}, [](Keys&) -> GameObject* { return nullptr; }},
        PanelCase{"SettingsFirstPage", [](Keys& g) { g.refs.settingButton->Click(); },
                  [](Keys& g) { return g.gm().settingPanel; }},
        PanelCase{"SettingsSecondPage",
                  [](Keys& g) {
                      g.refs.settingButton->Click();
                      g.refs.settingsMoreButton->Click();
                  },
                  [](Keys& g) { return g.gm().settingPanel; }},
        PanelCase{"PauseDuringARun", StartAndPause, [](Keys& g) { return g.gm().settingPanel; }},
        PanelCase{"QuitQuestion", [](Keys& g) { g.Back(); }, [](Keys& g) { return g.gm().quitPanel; }},
        PanelCase{"CardPick",
                  [](Keys& g) {
                      g.NoSpawns();
                      g.StartRun();
                      // Brings the cards up directly, without playing a run until they are due.
                      g.refs.cardManager->ShuffleAndShowCard();
                  },
                  [](Keys& g) { return g.refs.cardManager->cardPanel; }},
        PanelCase{"Result",
                  [](Keys& g) {
                      g.NoSpawns();
                      g.StartRun();
                      g.gm().ShowResultNow();
                  },
                  [](Keys& g) { return g.gm().resultPanel; }},
        PanelCase{"RewardBox", [](Keys& g) { Boxes(g).ShowBox(1, false); },
                  [](Keys& g) { return Boxes(g).showBoxPanel; }},
        PanelCase{"TurnedRewardCards",
                  [](Keys& g) {
                      Boxes(g).ShowBox(1, false);
                      // Clicking the box inside the first panel leads on to the turned cards,
                      // which have a panel of their own.
                      Boxes(g).showBoxPanel->transform().Find("Card/Box")->gameObject().GetComponent<Button>()->Click();
                  },
                  [](Keys& g) { return Boxes(g).boxcardPanel; }},
        PanelCase{"GuidedRunStep",
                  [](Keys& g) {
                      g.NoSpawns();
                      g.gm().gameTitlePanel->SetActive(false);
                      TutorialManager& guide = *Boxes(g).tutorialManager;
                      // Plays the guide as a player would: the first step's button brings up the
                      // start button, and that one starts the guided run. After 3.2 s the second
                      // step, index 1, is expected on screen.
                      guide.tutorialList[0].button->Click();
                      guide.tutorialStartButton->GetComponent<Button>()->Click();
                      g.seconds(3.2);
                  },
                  [](Keys& g) { return Boxes(g).tutorialManager->tutorialList[1].tutorialGB; }, false}));

TEST(Focus, TheTitleGoesWithTheFirstConfirmAndTheTutorialsFirstStepWithKeys) {
    Keys g(1, false);
    ASSERT_TRUE(g.gm().gameTitlePanel->activeSelf());
    // The title is the exception to the rule that a first key only shows the ring: this press
    // already closes it, and no ring appears.
    g.Confirm();
    EXPECT_FALSE(g.gm().gameTitleText->enabled()) << "the whole-screen title needs no ring first";
    EXPECT_FALSE(g.RingShown());
    g.seconds(1);
    ASSERT_FALSE(g.gm().gameTitlePanel->activeSelf());
    TutorialManager& t = *Boxes(g).tutorialManager;
    ASSERT_EQ(t.ShownStep(), 0);
    ASSERT_EQ(g.nav().focused(), t.tutorialList[0].button) << "keys in use: the ring waits on the next panel";
    EXPECT_TRUE(g.RingShown());
    // The ring is already on the step's button, so this confirm presses it straight away.
    g.Confirm();
    EXPECT_TRUE(t.tutorialStartButton->activeSelf());
}

TEST(Focus, TheFirstKeyOnlyShowsTheRingAndTheMouseHidesItWhereItIs) {
    Keys g;
    EXPECT_FALSE(g.RingShown()) << "no ring before a key";
    g.Confirm();
    EXPECT_TRUE(g.RingShown());
    EXPECT_EQ(g.nav().focused(), g.refs.startButton) << "the menu's focus starts on its start button";
    // Checked together with the two start sounds, so a run that began silently or a sound without
    // a run would both be noticed.
    EXPECT_FALSE(g.gm().cantOpenSetting()) << "the press that showed the ring started nothing";
    EXPECT_TRUE(g.hw.loop.audio.Played("start_0").empty() && g.hw.loop.audio.Played("start_1").empty());

    g.Arrow(-1, 0);
    Button* moved = g.nav().focused();
    EXPECT_EQ(moved, g.gm().rankButton->GetComponent<Button>()) << "left of the start button is the rank button";
    EXPECT_EQ(g.hw.loop.audio.Played("focusMove").size(), 1u);

    g.Mouse();
    EXPECT_FALSE(g.RingShown()) << "a mouse or a finger puts the ring away";
    EXPECT_EQ(g.nav().focused(), nullptr);
    // Right is chosen on purpose: if this key moved the focus as well as showing it, the ring
    // would leave the rank button.
    g.Arrow(1, 0);
    EXPECT_EQ(g.nav().focused(), moved) << "the next key shows it where it was, without moving it";
    g.Mouse();
    // The same rule for confirm: after the mouse it shows the ring again but must not press the
    // rank button, so no click is heard.
    g.Confirm();
    EXPECT_EQ(g.nav().focused(), moved);
    EXPECT_FALSE(g.hw.loop.audio.Played("click").size() > 0) << "nor pressing it";
}

TEST(Focus, KeysOpenSettingsMoveASliderAndComeBackToTheSettingsButton) {
    Keys g;
    ASSERT_TRUE(g.Reach(g.refs.settingButton));
    g.Confirm();
    ASSERT_TRUE(g.gm().settingPanel->activeSelf());
    EXPECT_EQ(g.nav().focused(), g.gm().bgmImage->gameObject().GetComponent<Button>())
        << "a panel's focus starts at its top left: the music switch";
    EXPECT_FALSE(g.refs.giveUpButton->gameObject().activeInHierarchy());

    ASSERT_TRUE(g.Reach(g.refs.settingsMoreButton));
    g.Confirm();
    ASSERT_EQ(g.refs.settingsPage->page(), 1);
    // The music row: the first slider of the page.
    Button* bar = g.refs.musicDownButton->gameObject().transform().parent()->gameObject().GetComponent<Button>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(g.Reach(bar));
    const float before = Settings().musicVolume;
    // Two steps of 0.1 make 0.2 down, and the one step right further on leaves 0.1. The starting
    // volume has to be at least 0.2 for the full change to show.
    g.Arrow(-1, 0);
    g.Arrow(-1, 0);
    EXPECT_NEAR(Settings().musicVolume, before - 0.2f, 1e-5f) << "left steps the slider down a tenth each";
    EXPECT_EQ(g.nav().focused(), bar) << "and the focus stays on it";
    g.Arrow(1, 0);
    EXPECT_NEAR(Settings().musicVolume, before - 0.1f, 1e-5f);

    ASSERT_TRUE(g.Reach(g.refs.settingsBackButton));
    g.Confirm();
    EXPECT_EQ(g.refs.settingsPage->page(), 0);
    ASSERT_TRUE(g.Reach(g.refs.resumeButton));
    g.Confirm();
    EXPECT_FALSE(g.gm().settingPanel->activeSelf());
    // The focus returns to the settings button in a frame after the panel has gone, so one more is
    // run before looking.
    g.frames(1);
    EXPECT_EQ(g.nav().focused(), g.refs.settingButton) << "back where the panel was opened from";
    EXPECT_TRUE(g.RingShown());
}

TEST(Focus, NeverOnAHiddenDisabledOrCoveredButton) {
    Keys g;
    g.Back();  // the quit question
    ASSERT_TRUE(g.gm().quitPanel->activeSelf());
    // Switched off before any key is pressed, so the focus has to choose its first place with only
    // "no" available.
    g.refs.quitYesButton->interactable = false;
    g.Arrow(-1, 0);
    EXPECT_EQ(g.nav().focused(), g.refs.quitNoButton) << "the question starts on its safe answer";
    // Tries all four directions, left twice. The first arrow above only showed the ring; each of
    // these could really move it.
    for (auto [dx, dy] : {std::pair{-1, 0}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
        g.Arrow(dx, dy);
        EXPECT_EQ(g.nav().focused(), g.refs.quitNoButton) << "the disabled yes and the menu behind are out of reach";
    }
    // Once it is enabled again, the same arrow reaches it, which shows that the flag alone had
    // kept the focus away.
    g.refs.quitYesButton->interactable = true;
    g.Arrow(-1, 0);
    EXPECT_EQ(g.nav().focused(), g.refs.quitYesButton);
    // Yes goes away in the frame of a press: the press lands on no button the player has not
    // seen ringed.
    g.refs.quitYesButton->gameObject().SetActive(false);
    g.Confirm();
    EXPECT_EQ(g.nav().focused(), g.refs.quitNoButton) << "a button hidden under the focus hands it on";
    EXPECT_TRUE(g.gm().quitPanel->activeSelf()) << "a button the ring has just reached takes no press in the same frame";
    g.Confirm();
    EXPECT_FALSE(g.gm().quitPanel->activeSelf()) << "no: the question closes";
    EXPECT_FALSE(g.hw.world.quitRequested());

    // The settings page's - and + are the slider's: walking the whole page never lands on them.
    g.refs.settingButton->Click();
    g.refs.settingsMoreButton->Click();
    g.seconds(0.5);
    // Shows the ring on the page first, so every arrow in the loop below is a real move.
    g.Arrow(0, -1);
    for (int k = 0; k < 12; ++k) {
        // Every fourth step goes right; the others go towards larger y up to step 5 and towards
        // smaller y from step 6, so the walk covers the page both ways.
        g.Arrow(k % 4 == 3 ? 1 : 0, k % 4 == 3 ? 0 : (k < 6 ? 1 : -1));
        Button* f = g.nav().focused();
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f, g.refs.musicDownButton);
        EXPECT_NE(f, g.refs.musicUpButton);
        EXPECT_NE(f, g.refs.effectsDownButton);
        EXPECT_NE(f, g.refs.effectsUpButton);
        EXPECT_NE(f, g.refs.giveUpButton) << "give up is hidden in the menu";
    }
}

TEST(Focus, TheSecondCardIsPickedWithKeysAndATapMeantForTheMaggotPicksNone) {
    Keys g;
    g.NoSpawns();
    g.StartRun();
    // A rise tap by Space while the run goes: nothing to focus.
    g.Press([](InputState& in) {
        in.confirmDown = true;
        in.pointerHeld = true;
    });
    // Let go by hand, so that the cards come up with nothing held down.
    g.hw.world.input().pointerHeld = false;
    EXPECT_FALSE(g.RingShown());
    CardManager& cm = *g.refs.cardManager;
    cm.ShuffleAndShowCard();
    ASSERT_TRUE(cm.cardPanel->activeSelf());
    // The cards on offer are noted before the pick, to compare with what the run's statistics
    // record afterwards. At least two are needed, as shown[1] is the one to be taken.
    const auto shown = cm.selectedCardNumber();
    ASSERT_GE(cm.shownCards(), 2);
    const size_t before = g.gm().stats.cards.size();
    g.Confirm();  // during the cards' short wait
    // Outlasts the cards' short wait. The confirm during it must neither take a card nor bring one
    // closer to being taken.
    g.seconds(0.4);
    g.Confirm();  // the next tap of the same key: shows the ring on the first card
    EXPECT_EQ(g.gm().stats.cards.size(), before) << "no card taken by a tap that saw no ring";
    ASSERT_TRUE(g.RingShown());
    g.Arrow(1, 0);
    g.Confirm();
    // The pick is not counted at once; its closing has to run out before the statistics and the
    // missing ring are checked.
    g.seconds(2.2);
    ASSERT_EQ(g.gm().stats.cards.size(), before + 1);
    EXPECT_EQ(g.gm().stats.cards.back(), shown[1]);
    EXPECT_FALSE(g.RingShown()) << "the run goes on: no ring over the field";
}

TEST(Focus, KeysBuyAnUpgradeWalkTheShopsTabsAndAMouseHidesItsFrame) {
    Keys g;
    // Plenty for the first upgrade, so a level that stays at 0 below can only mean that the key
    // did not buy.
    g.record().currentGold = 100000;
    ASSERT_TRUE(g.Reach(g.refs.shopButton));
    g.Confirm();
    ShopPanel& shop = *g.refs.shopPanel;
    ASSERT_TRUE(shop.IsOpen());
    g.seconds(0.5);
    EXPECT_FALSE(g.RingShown()) << "the shop moves its own frame";
    // The shop follows the same rule as the ring: the first confirm shows the frame and buys
    // nothing, and the second one buys.
    g.Confirm();  // shows the frame on the first row's buy button
    EXPECT_EQ(g.record().upgradeLevel[0], 0);
    ASSERT_TRUE(shop.focusFrame->activeSelf());
    g.Confirm();
    EXPECT_EQ(g.record().upgradeLevel[0], 1);

    g.Press([](InputState& in) { in.tabStep = 1; });
    EXPECT_TRUE(g.gm().shopManager->shopPanel[1]->activeSelf()) << "Tab or a shoulder: the next tab";
    EXPECT_TRUE(shop.IsOpen());
    // focused() is an index into focusables, and its entry tells which tab the frame stands on.
    EXPECT_EQ(shop.focusables[static_cast<size_t>(shop.focused())].tab, 1) << "the frame follows onto the tab";
    // Two steps back from tab 1 go to 0 and then round to 2, the last.
    g.Press([](InputState& in) { in.tabStep = -1; });
    g.Press([](InputState& in) { in.tabStep = -1; });
    EXPECT_TRUE(g.gm().shopManager->shopPanel[2]->activeSelf()) << "backwards from the first: the last";

    g.Mouse();
    EXPECT_FALSE(shop.focusFrame->activeSelf());
    // The same key that opens the shop closes it when it is open.
    g.Press([](InputState& in) { in.shopDown = true; });  // a pad's Y
    EXPECT_FALSE(shop.IsOpen());
    g.seconds(0.5);
    // The mouse has put the focus away, so this arrow only shows it again, and it must appear on
    // the button the shop was opened from.
    g.Arrow(0, 1);
    EXPECT_EQ(g.nav().focused(), g.refs.shopButton) << "the menu's focus waits on the shop's button";
}

} // namespace
