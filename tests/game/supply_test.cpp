/*
 * Tests the depot's free box, which falls due when a countdown runs out, and its promotions, which
 * pay a box once. The countdown is supplyAdsLeftTime in the saved record: IAPManager takes real
 * time and time away off it, and ChangeSupplyAdsText turns it into the label and the button's
 * state. Tests that write the countdown by hand therefore call that method before they read the
 * label or press the button. Taking the box sets the countdown back to 1800 s, while a promotion
 * leaves a flag in the record that stops a second payment.
 */
#include "game/rewards_fixture.h"

#include "rewards/iap_manager.h"

using namespace engine;
using namespace testing_support;

namespace {
// Looks the depot up on each call, because a scene load replaces it and a reference kept from
// before would no longer be valid.
IAPManager& Depot(GameFixture& g) { return *g.hw.world.Find("IAPManager")->GetComponent<IAPManager>(); }

// The menu's depot button opens the panel with the take button and the promotions.
void OpenDepot(GameFixture& g) {
    ASSERT_TRUE(g.hw.world.Find("SupplyButton")->GetComponent<Button>()->Click());
    ASSERT_NE(g.hw.world.Find("SupplyPanel"), nullptr);
}
} // namespace

struct StatusCase {
    float left;
    int language;
    const char* text;
    bool enabled;
};
class SupplyStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(SupplyStatus, ShowsTheCountdownOrTakeIt) {
    const auto c = GetParam();
    GameFixture g;
    // The language is static, not part of the record, and has to be set before the text is built.
    SaveAndLoad::languageNum = c.language;
    g.record().supplyAdsLeftTime = c.left;
    Depot(g).ChangeSupplyAdsText();
    EXPECT_EQ(Depot(g).statusText->text, c.text);
    EXPECT_EQ(Depot(g).supplyAdsButton->interactable, c.enabled);
}
// 3725 s is 1 h, 2 min and 5 s; below an hour the hours are left out. Fractions are cut, not
// rounded, so 1799.9 shows 29:59. At 0.5 the label reads 0:00 but the button stays disabled, since
// it depends on the time left and not on the text.
INSTANTIATE_TEST_SUITE_P(Texts, SupplyStatus,
                         ::testing::Values(StatusCase{3725, 0, "1:02:05", false}, StatusCase{65, 0, "1:05", false},
                                           StatusCase{0.5f, 0, "0:00", false}, StatusCase{1799.9f, 0, "29:59", false},
                                           StatusCase{0, 0, "Get!", true}, StatusCase{0, 1, "획득!", true},
                                           StatusCase{0, 2, "obține!", true}, StatusCase{0, 3, "得到!", true}));

TEST(Supply, CountsDownInRealTimeAlsoWhilePausedAndStopsAtZero) {
    GameFixture g;
    g.record().supplyAdsLeftTime = 2.5f;
    g.hw.pause();
    // The countdown drops in whole seconds, 2.5 to 1.5 to 0.5, and the extra 0.01 s puts each
    // check just after a step. The third step would give -0.5 and is held at 0.
    g.seconds(1.01);
    EXPECT_FLOAT_EQ(g.record().supplyAdsLeftTime, 1.5f);
    g.seconds(1);
    EXPECT_FLOAT_EQ(g.record().supplyAdsLeftTime, 0.5f);
    EXPECT_FALSE(Depot(g).supplyAdsButton->interactable) << "0.5 s left still waits";
    g.seconds(1);
    EXPECT_FLOAT_EQ(g.record().supplyAdsLeftTime, 0);
    EXPECT_TRUE(Depot(g).supplyAdsButton->interactable);
    g.seconds(3);
    EXPECT_FLOAT_EQ(g.record().supplyAdsLeftTime, 0);
}

TEST(Supply, DuringARunOnlyTheTextWaits) {
    GameFixture g;
    g.record().supplyAdsLeftTime = 100;
    Depot(g).ChangeSupplyAdsText();
    g.StartRun();
    // Read after the run has started, so only changes made during the run count.
    const std::string before = Depot(g).statusText->text;
    g.seconds(3);
    EXPECT_LT(g.record().supplyAdsLeftTime, 98.5f);
    EXPECT_EQ(Depot(g).statusText->text, before);
}

struct AwayCase {
    float left;
    double awaySeconds;  // negative: the stamp lies in the future
    float after;
};
class TimeAway : public ::testing::TestWithParam<AwayCase> {};

TEST_P(TimeAway, IsTakenOffTheCountdown) {
    const auto c = GetParam();
    GameFixture g;
    // Stamps the current time; the clock must move after this, as the time away is the difference
    // between the two.
    SaveAndLoad::instance->SaveTimeData();
    g.hw.loop.clock.Advance(c.awaySeconds);
    g.record().supplyAdsLeftTime = c.left;
    Depot(g).InitReduceTimerForSupply();
    EXPECT_NEAR(g.record().supplyAdsLeftTime, c.after, 0.01f);
}
// 600 - 2400 is held at 0 and 600 - 100 leaves 500. A stamp an hour ahead changes nothing, so
// setting the clock back neither lengthens nor shortens the wait.
INSTANTIATE_TEST_SUITE_P(Away, TimeAway,
                         ::testing::Values(AwayCase{600, 2400, 0}, AwayCase{600, 100, 500},
                                           AwayCase{600, -3600, 600}));

TEST(Supply, TheFreeBoxRestartsTheIntervalAndOpensOneBox) {
    GameFixture g;
    g.record().supplyAdsLeftTime = 0;
    Depot(g).ChangeSupplyAdsText();
    OpenDepot(g);
    ASSERT_TRUE(Depot(g).supplyAdsButton->Click());
    EXPECT_FLOAT_EQ(g.record().supplyAdsLeftTime, 1800);
    EXPECT_EQ(Depot(g).statusText->text, "30:00");
    EXPECT_FALSE(Depot(g).supplyAdsButton->interactable);
    EXPECT_TRUE(Boxes(g).showBoxPanel->activeSelf());
    OpenWholeBox(g);
    EXPECT_FALSE(Boxes(g).showBoxPanel->activeSelf()) << "one box";
    EXPECT_FALSE(g.gm().resultPanel->activeSelf());
    // Called directly, past the disabled button, to show that the method itself checks the time
    // left.
    Depot(g).SeeSupplyAds();
    EXPECT_FALSE(Boxes(g).showBoxPanel->activeSelf()) << "not due: nothing";
}

TEST(Supply, APromotionPaysOnceAndItsButtonGoes) {
    GameFixture g;
    IAPManager& d = Depot(g);
    OpenDepot(g);
    // The two indices are recorded differently: 0 sets its entry in inhouseInstalled, 4 sets
    // facebookReward.
    for (int i : {0, 4}) {
        GameObject* button = d.inhouseInstallButtonGB[static_cast<size_t>(i)];
        ASSERT_TRUE(button->activeSelf());
        ASSERT_TRUE(button->GetComponent<Button>()->Click());
        EXPECT_FALSE(button->activeSelf());
        EXPECT_TRUE(Boxes(g).showBoxPanel->activeSelf());
        OpenWholeBox(g);
        d.ClickInhouseButton(i);  // pressed again: the page only
        EXPECT_FALSE(Boxes(g).showBoxPanel->activeSelf());
        // Each promotion opens its page twice, once with the reward and once without, so the total
        // is 2 after the first and 4 after the second.
        EXPECT_EQ(g.hw.loop.host.opened.size(), i == 0 ? 2u : 4u);
        EXPECT_EQ(g.hw.loop.host.opened.back(), *d.table.promotions[static_cast<size_t>(i)].url);
    }
    EXPECT_TRUE(g.record().inhouseInstalled[0]);
    EXPECT_TRUE(g.record().facebookReward);
    EXPECT_FALSE(g.record().inhouseInstalled[1]);
    EXPECT_EQ(g.hw.loop.audio.Played("success").size(), 2u);
}

TEST(Supply, APromotionWithoutAnAddressStaysHidden) {
    GameFixture g;
    IAPManager& d = Depot(g);
    d.table.promotions[2].url.reset();
    g.hw.world.LoadScene();  // a new depot starts with its table
    // The frames let the reload finish before the new depot is looked up.
    g.frames(2);
    IAPManager& fresh = Depot(g);
    fresh.table.promotions[2].url.reset();
    // Start decides from the table which buttons show, so it runs again after the address is
    // removed.
    fresh.Start();
    EXPECT_FALSE(fresh.inhouseInstallButtonGB[2]->activeSelf());
    EXPECT_TRUE(fresh.inhouseInstallButtonGB[1]->activeSelf());
    // Even when called directly, a promotion without an address opens no page and is not marked as
    // installed.
    fresh.ClickInhouseButton(2);
    EXPECT_TRUE(g.hw.loop.host.opened.empty());
    EXPECT_FALSE(g.record().inhouseInstalled[2]);
}
