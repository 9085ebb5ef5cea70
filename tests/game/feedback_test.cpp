// What a run says back to the player: numbers rising from the maggot, the health bar's
// warning, the puff's glint, the gate banner, the result counting up and the title's hint.
#include "support/game_fixture.h"

#include "core/result_count.h"
#include "core/title_hint.h"
#include "core/run_feedback.h"
#include "data/settings.h"
#include "world/edible.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;
using testing_support::GameFixture;

namespace {

// A run under way with nothing spawning, so only what the test does happens.
struct Quiet {
    // Holds a whole game that is built, silenced and started in the constructor. Tests act on it
    // directly and move time only by asking the fixture for frames or seconds.
    GameFixture g;
    Quiet() {
        // Spawning goes off before the run starts, so no edible can add a number or change the
        // health behind a test's back.
        g.NoSpawns();
        g.StartRun();
    }
    RunFeedback& fb() { return *g.refs.feedback; }
    // Collects the pool's texts whose objects are active, in pool order and not in order of
    // launch. The pointers lead into the pool itself, so a test can keep the list and read the
    // same texts again after more frames.
    std::vector<Text*> Flying() {
        std::vector<Text*> out;
        for (Text* t : fb().numberPool)
            if (t->gameObject().activeSelf()) out.push_back(t);
        return out;
    }
};

// Sets just the two amounts the feedback turns into numbers, plus a stat name. Whatever else a
// bite carries keeps its default.
EdibleBite Bite(float health, double gold) {
    EdibleBite b;
    b.statKind = "test";
    b.recoverHealthAmount = health;
    b.dropGold = gold;
    return b;
}

} // namespace

TEST(RisingNumbers, HealthAndGoldGainedRiseInTheirColoursAndFade) {
    Quiet q;
    // Half health leaves room for the bite. Near full health only the part that fits would be
    // shown, and the text would not be "+12".
    q.g.gm().currentHealth = q.g.gm().maxHealth / 2;
    q.g.player().Eat(Bite(12, 5));
    auto flying = q.Flying();
    ASSERT_EQ(flying.size(), 2u);
    // The pool's order says nothing about which number is which. As text, "+12" sorts before "+5"
    // because '1' comes before '5', so index 0 is the health and index 1 the gold.
    std::sort(flying.begin(), flying.end(), [](Text* a, Text* b) { return a->text < b->text; });
    EXPECT_EQ(flying[0]->text, "+12");
    EXPECT_EQ(flying[1]->text, "+5");
    EXPECT_GT(flying[1]->color.r, flying[1]->color.b + 0.5f) << "gold is gold-coloured";
    EXPECT_GT(flying[0]->color.g, flying[0]->color.r) << "health is green";
    const float y0 = flying[0]->transform().localPosition.y;
    // Half a second on, the number must still be in flight: higher than y0 but already partly
    // transparent. The second half below completes the flight.
    q.g.frames(30);
    EXPECT_GT(flying[0]->transform().localPosition.y, y0 + 50) << "it rises";
    EXPECT_LT(flying[0]->color.a, 1) << "and fades";
    q.g.frames(30);
    EXPECT_TRUE(q.Flying().empty()) << "gone within a second";
}

TEST(RisingNumbers, OnlyWhatWasGainedShows) {
    Quiet q;
    GameManager& gm = q.g.gm();
    gm.currentHealth = gm.maxHealth - 3;  // room for 3 of the 12
    q.g.player().Eat(Bite(12, 0));
    ASSERT_EQ(q.Flying().size(), 1u);
    EXPECT_EQ(q.Flying()[0]->text, "+3");
    // Lets the "+3" finish its flight. Were it still up, the empty list expected below would fail
    // for the wrong reason.
    q.g.frames(60);
    gm.currentHealth = gm.maxHealth;
    q.g.player().Eat(Bite(12, 0.2));  // at full health, and under half a coin
    EXPECT_TRUE(q.Flying().empty());
}

TEST(RisingNumbers, BitesInQuickSuccessionStackInsteadOfCoveringEachOther) {
    Quiet q;
    // Gold of 1, 2 and 3 gives each number its own text. Two frames after each bite make six in
    // all, far less than a flight, so all three are still up when they are compared.
    for (int i = 1; i <= 3; ++i) {
        q.g.player().Eat(Bite(0, i));
        q.g.frames(2);
    }
    auto flying = q.Flying();
    ASSERT_EQ(flying.size(), 3u);
    // No two cover each other: a line apart (the text is 50 high) or side by side.
    for (size_t a = 0; a < flying.size(); ++a)
        for (size_t b = a + 1; b < flying.size(); ++b) {
            const Vec3 pa = flying[a]->transform().localPosition, pb = flying[b]->transform().localPosition;
            // One axis is enough. Two numbers at the same x pass when 40 apart in height, and two
            // on the same line pass when 100 apart sideways; 39 and 99 together fail.
            EXPECT_TRUE(std::abs(pa.y - pb.y) >= 40 || std::abs(pa.x - pb.x) >= 100)
                << flying[a]->text << " at " << pa.y << ", " << flying[b]->text << " at " << pb.y;
        }
}

TEST(RisingNumbers, APoolThatIsAllInFlightReusesTheOldestAndNeverGrows) {
    Quiet q;
    RunFeedback& fb = q.fb();
    const size_t pool = fb.numberPool.size();
    // Counting the parent's children catches a text created beside the pool, which the size of
    // numberPool alone would not show.
    GameObject* parent = &fb.numberPool[0]->transform().parent()->gameObject();
    const int children = parent->transform().childCount();
    // Five bites more than the pool holds. With a pool of 8, for example, the values run from 1 to
    // 13: 1 to 5 are overwritten and 6 to 13 remain. The frames must stay few, or early numbers
    // would land and free their texts without any reuse.
    for (int i = 1; i <= static_cast<int>(pool) + 5; ++i) {
        q.g.player().Eat(Bite(0, i));
        q.g.frames(1);
    }
    EXPECT_EQ(fb.numbersInFlight(), static_cast<int>(pool));
    EXPECT_EQ(parent->transform().childCount(), children);
    std::vector<std::string> shown;
    for (Text* t : fb.numberPool) shown.push_back(t->text);
    // The first five were taken again for the last five.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(std::count(shown.begin(), shown.end(), "+" + std::to_string(i)), 0) << i;
    // Exactly one of each: a zero would mean a newer number was taken before an older one, and a
    // two that one bite was shown twice.
    for (int i = 6; i <= static_cast<int>(pool) + 5; ++i)
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "+" + std::to_string(i)), 1) << i;
}

namespace {
// The share is of full health, and `on` is whether the warning is expected at that share.
struct WarningCase { float share; bool reduced; bool on; };
class HealthWarning : public ::testing::TestWithParam<WarningCase> {};
} // namespace

TEST_P(HealthWarning, PulsesBelowThirtyPercentGentlerWhenFlashIsReduced) {
    const auto c = GetParam();
    Quiet q;
    // Settings() is reached without the fixture, so the value set here outlives this game. The
    // last line of the test puts the defaults back.
    Settings().reducedFlash = c.reduced;
    GameManager& gm = q.g.gm();
    gm.invincibleState = true;  // the drain stands still
    gm.currentHealth = gm.maxHealth * c.share;
    q.g.frames(1);
    EXPECT_EQ(q.fb().warningOn(), c.on);
    // Both start outside the 0 to 1 range of an alpha, so the first sample replaces them.
    float lo = 2, hi = -1;
    int rises = 0;
    float last = 0;
    bool rising = false;
    for (int f = 0; f < 180; ++f) {  // three seconds
        q.g.frames(1);
        Image* glow = q.fb().healthWarning;
        // A hidden glow counts as alpha 0, whatever its colour still holds. That is why the cases
        // without a warning can demand a highest value of exactly 0.
        float a = glow->gameObject().activeSelf() ? glow->color.a : 0;
        lo = std::min(lo, a), hi = std::max(hi, a);
        // Counts the starts of rises, not the rising frames. The alphas 0, 0.2, 0.5, 0.3, 0.4 give
        // two: one at 0.2 and one at 0.4, as 0.5 only continues the first.
        if (a > last && !rising) ++rises;
        rising = a > last;
        last = a;
    }
    if (!c.on) {
        EXPECT_EQ(hi, 0);
        return;
    }
    EXPECT_LT(lo, 0.05f);
    // Default: a strong beat every 0.8 s; reduced: a faint one every 1.6 s.
    if (c.reduced) {
        // Three seconds hold 3 / 1.6 = 1.9 slow beats, so at most two rises can begin.
        EXPECT_LE(hi, 0.4f);
        EXPECT_LE(rises, 2);
    } else {
        // Three seconds hold 3 / 0.8 = 3.75 beats. Depending on where in a beat the sampling
        // begins, three or four rises are seen.
        EXPECT_GE(hi, 0.8f);
        EXPECT_GE(rises, 3);
        EXPECT_LE(rises, 4);
    }
    // The sound belongs to the warning coming on, not to each pulse: several pulses have passed by
    // now and it has still played once.
    EXPECT_EQ(q.g.hw.loop.audio.Played("lowHealth").size(), 1u) << "one heartbeat as it starts";
    Settings() = GameSettings{};
}

// 0.29 and 0.30 pin the limit from both sides: exactly 30 percent is not yet a warning.
INSTANTIATE_TEST_SUITE_P(Shares, HealthWarning,
                         ::testing::Values(WarningCase{0.29f, false, true}, WarningCase{0.29f, true, true},
                                           WarningCase{0.30f, false, false}, WarningCase{0.6f, false, false}));

TEST(PuffGlint, ShinesWhileAChargeIsReadyAndChimesWhenOneCompletes) {
    Quiet q;
    GameManager& gm = q.g.gm();
    q.g.frames(1);
    // The number of charges a run begins with is read rather than assumed, so the test holds
    // whether the start fills one or none.
    const bool readyAtStart = gm.currentPuffNumber >= 1;
    EXPECT_EQ(q.fb().puffGlint->gameObject().activeSelf(), readyAtStart);
    EXPECT_TRUE(q.g.hw.loop.audio.Played("puffReady").empty()) << "the charges the start fills do not chime";
    gm.currentPuffNumber = 0;
    q.g.frames(1);
    EXPECT_FALSE(q.fb().puffGlint->gameObject().activeSelf());
    // Leaves 0.01 s to charge. A frame lasts about 0.017 s, so three frames are sure to complete
    // this charge.
    gm.currentPuffChargeTime = gm.puffChargeTime - 0.01f;
    q.g.frames(3);
    EXPECT_EQ(gm.currentPuffNumber, 1);
    EXPECT_TRUE(q.fb().puffGlint->gameObject().activeSelf());
    EXPECT_EQ(q.g.hw.loop.audio.Played("puffReady").size(), 1u);
    gm.ClickPuffButton();
    q.g.frames(1);
    EXPECT_FALSE(q.fb().puffGlint->gameObject().activeSelf()) << "not while puffing";
}

TEST(GateBanner, ShowsWhenTheMaggotPassesAGateFlagAndNotOtherwise) {
    Quiet q;
    GameManager& gm = q.g.gm();
    q.g.seconds(4);  // a run with no gate near
    EXPECT_FALSE(q.fb().bannerShown());
    EXPECT_TRUE(q.g.hw.loop.audio.Played("gateBanner").empty());

    // Starts 16 short of the first gate so the maggot crosses it within the four seconds allowed,
    // instead of playing the whole way there.
    gm.distance = gm.nextGateDistance[0] - 16;
    bool shown = false;
    // Stops on the very first frame the banner is up, so the slide and the stay below are timed
    // from its appearance.
    for (int f = 0; f < 60 * 4 && !shown; ++f) {
        q.g.frames(1);
        shown = q.fb().bannerShown();
    }
    ASSERT_TRUE(shown);
    EXPECT_GE(gm.distance, gm.nextGateDistance[0]) << "the flag stands at the gate";
    EXPECT_EQ(q.fb().gateBannerText->text, "Gate 1 passed!");
    EXPECT_EQ(q.g.hw.loop.audio.Played("gateBanner").size(), 1u);
    EXPECT_EQ(q.g.hw.loop.audio.Played("barricadePass").size(), 1u);
    // A third of a second is enough for the slide; the banner must then rest at height 300.
    q.g.frames(20);
    EXPECT_NEAR(q.fb().gateBanner->transform().localPosition.y, 300, 1) << "slid in";
    q.g.seconds(2.5);
    EXPECT_FALSE(q.fb().bannerShown()) << "and away again";
}

TEST(GateBanner, NamesTheGateInEachLanguage) {
    struct Case { int language; const char* line; };
    for (auto c : {Case{0, "Gate 3 passed!"}, Case{1, "3번째 관문 통과!"}, Case{2, "Poarta 3 depășită!"},
                   Case{3, "已通过第 3 道关卡！"}}) {
        // The line is built from the language in force at the call, so no game or scene is needed.
        // The language is static and has to be put back to 0 afterwards for later tests.
        SaveAndLoad::languageNum = c.language;
        EXPECT_EQ(GateBannerLine(3), c.line);
    }
    SaveAndLoad::languageNum = 0;
}

namespace {
// A run given up at 321.4 m with 60 gold gathered: the result shows 321m and 120 gold.
struct ResultRig {
    GameFixture g;
    bool held = false;
    // With `best`, the old record of 100 is beaten by 321.4; without it, 1000 is not. Giving up
    // opens the result at once, so a test sees the count before its first frame.
    explicit ResultRig(bool best) {
        g.NoSpawns();
        g.record().farthestDistance = best ? 100 : 1000;
        g.StartRun();
        // The script reads `held` anew each time it is called, so a test presses or lets go by
        // changing the flag between frames. It keeps a pointer to this rig, which therefore must
        // not be copied or moved.
        g.hw.loop.script = [this](uint64_t, InputState& in) { in.pointerHeld = held; };
        g.gm().distance = 321.4f;
        g.player().sumOfGoldThisRound = 60;
        g.gm().ClickGiveUpButton();
    }
    std::string distance() { return g.gm().result_currentDistance->text; }
    std::string gold() { return g.gm().result_GoldText->text; }
    float bestScale() { return g.gm().result_bestRecordText->transform().localScale.x; }
};
} // namespace

TEST(ResultCount, CountsUpToTheExactFiguresInAboutASecond) {
    ResultRig r(true);
    EXPECT_EQ(r.distance(), "0m");
    EXPECT_EQ(r.gold(), "0");
    EXPECT_EQ(r.bestScale(), 0) << "the record waits for the count";
    r.g.seconds(0.5);
    // std::stoi stops at the first character that is not a digit, so "150m" reads as 150.
    const int midDistance = std::stoi(r.distance()), midGold = std::stoi(r.gold());
    EXPECT_GT(midDistance, 0);
    EXPECT_LT(midDistance, 321);
    EXPECT_GT(midGold, 0);
    EXPECT_LT(midGold, 120);
    EXPECT_GT(r.g.hw.loop.audio.Played("countTick").size(), 3u);
    EXPECT_TRUE(r.g.hw.loop.audio.Played("bestRecord").empty());
    // Brings the total to 1.05 s, just past the end of the count. The record's sound must have
    // played by then, while the pop is measured later.
    r.g.seconds(0.55);
    EXPECT_EQ(r.distance(), "321m");
    EXPECT_EQ(r.gold(), "120");
    EXPECT_EQ(r.g.hw.loop.audio.Played("bestRecord").size(), 1u);
    r.g.seconds(0.2);
    EXPECT_GT(r.bestScale(), 1.1f) << "pops past its size";
    r.g.seconds(0.5);
    EXPECT_FLOAT_EQ(r.bestScale(), 1);
    // Takes the number of ticks after the count is over, then lets another second pass to show
    // that none is added.
    const size_t ticks = r.g.hw.loop.audio.Played("countTick").size();
    r.g.seconds(1);
    EXPECT_EQ(r.g.hw.loop.audio.Played("countTick").size(), ticks) << "the ticks end with the count";
}

TEST(ResultCount, ATapSkipsToTheFiguresAndTheRecordPops) {
    ResultRig r(true);
    r.g.seconds(0.2);
    // The press comes 0.2 s in, well before the count would end by itself, so the full figures
    // after one frame can only come from the skip.
    r.held = true;
    r.g.frames(1);
    EXPECT_EQ(r.distance(), "321m");
    EXPECT_EQ(r.gold(), "120");
    EXPECT_EQ(r.g.hw.loop.audio.Played("bestRecord").size(), 1u);
    // Lets go first, so that the press which skipped the count is not still down when restart is
    // clicked.
    r.held = false;
    r.g.frames(1);
    r.g.refs.restartButton->Click();  // and the restart works as ever
    r.g.frames(2);
    EXPECT_FALSE(GameManager::gameStart);
}

TEST(ResultCount, NoRecordNoPop) {
    ResultRig r(false);
    // Long enough for the count and for the moment a record would pop. Without one, the text is
    // disabled, not merely scaled to nothing.
    r.g.seconds(1.5);
    EXPECT_EQ(r.distance(), "321m");
    EXPECT_FALSE(r.g.gm().result_bestRecordText->enabled());
    EXPECT_TRUE(r.g.hw.loop.audio.Played("bestRecord").empty());
}

TEST(TitleHint, BreathesBetweenHalfAndFullInThirtyStepsASecond) {
    // A title left alone redraws only when its line changes: thirty times a second, not at
    // every frame of the display.
    GameFixture g(1, true);
    const Text* hint = g.gm().gameTitlePanel->GetComponent<TitleHint>()->hint;
    ASSERT_NE(hint, nullptr);
    float last = hint->color.a, lo = 1, hi = 0;
    int changes = 0;
    for (int i = 0; i < 120; ++i) {  // two seconds at 60 frames a second
        g.frames(1);
        // Comparing floats exactly is right here: an alpha nobody has written since the last frame
        // is bit for bit the same. At 30 steps a second, 120 frames allow 60 changes.
        changes += hint->color.a != last ? 1 : 0;
        last = hint->color.a;
        lo = std::min(lo, last);
        hi = std::max(hi, last);
    }
    EXPECT_LE(changes, 60);
    EXPECT_GE(changes, 55) << "still breathing smoothly";
    // The breath turns at 0.55 and at 1, so the two seconds must cover both ends of a swing.
    EXPECT_NEAR(lo, 0.55f, 0.01f);
    EXPECT_NEAR(hi, 1.0f, 0.01f);
}

TEST(TitleHint, SpaceClosesTheTitleAndAClickClosesItOnce) {
    for (bool click : {false, true}) {
        GameFixture g(1, true);
        GameManager& gm = g.gm();
        ASSERT_TRUE(gm.gameTitlePanel->activeSelf());
        bool held = false;
        g.hw.loop.script = [&](uint64_t, InputState& in) { in.pointerHeld = held; };
        // Drops whatever sounded while the game was set up, so the count at the end holds only the
        // sounds of this press.
        g.hw.loop.audio.Clear();
        held = true;  // Space, or a finger/mouse going down
        g.frames(1);
        EXPECT_FALSE(gm.gameTitleText->enabled()) << "closing";
        // The press alone has already begun the closing. The click that follows from the same
        // press finds the title on its way out and must not sound a second time.
        if (click) g.refs.titleCloseButton->Click();  // the same press let go over the title
        held = false;
        g.seconds(0.6);
        EXPECT_FALSE(gm.gameTitlePanel->activeSelf());
        EXPECT_EQ(g.hw.loop.audio.Played("click").size(), 1u) << (click ? "click" : "space");
    }
}
