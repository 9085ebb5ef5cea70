// The level-up panel and the cards: the draw, the texts, the pick and its pauses, and the
// effects whose numbers matter, in the whole scene with an empty world.
#include "core/run_stats.h"
#include "mutations/card_manager.h"
#include "mutations/companions.h"
#include "mutations/tongue.h"
#include "support/game_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace engine;
using testing_support::GameFixture;

namespace {
// Starts a run without spawns, so that levels, time and health change mostly by what a test does.
// The tests set card levels directly, open the panel or apply a card, then step the clock and read
// the scene. Card arguments are card numbers from 0 to 20, not places on the panel.
struct CardRun : GameFixture {
    explicit CardRun(uint64_t seed = 7) : GameFixture(seed) {
        NoSpawns();
        StartRun();
    }
    CardManager& cm() { return *refs.cardManager; }
    // A reference to the live card, so writing its level changes the next draw.
    CardProperty& card(int n) { return cm().cardProperty[static_cast<size_t>(n)]; }
    // Every card at its maximum but these.
    void OnlyOpen(const std::set<int>& open) {
        // Also takes back levels gained from earlier picks, so a loop must call this again before
        // each draw to offer the same set.
        for (int i = 0; i < 21; ++i) card(i).currentCardLevel = open.count(i) ? 0 : card(i).maxCardLevel;
    }
    std::vector<int> Shown() {
        std::vector<int> s;
        // Fewer than three cards may be on offer, so shownCards() bounds the read.
        for (int k = 0; k < cm().shownCards(); ++k) s.push_back(cm().selectedCardNumber()[static_cast<size_t>(k)]);
        return s;
    }
    // Returns whether the button accepted the click, which is how the tests see the lock and the
    // one-pick rule.
    bool Tap(int num) { return cm().cardList[static_cast<size_t>(num)].cardGameObject->GetComponent<Button>()->Click(); }
    // Waits out the button lock, taps, and waits for the panel to close.
    void Pick(int num) {
        // Just past the 0.3 s lock. The wait after the tap is likewise just past the 1.5 s the
        // panel needs to close. Both pass while the time scale is 0.
        seconds(0.35);
        ASSERT_TRUE(Tap(num));
        seconds(1.55);
    }
    bool PanelOpen() { return cm().cardPanel->activeSelf(); }
};
} // namespace

// --- The draw ------------------------------------------------------------------------------

struct DrawCase {
    const char* name;
    std::set<int> open;  // cards below their maximum
    int pending;         // choices still waiting (tempChoiceCardNumber)
    // The number of open cards, without card 17 if choices are pending, and at most three. For {3,
    // 5, 17, 20} with one pending, 17 drops out and the other three are shown.
    size_t shown;
    bool panel;
};

class Draw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(Draw, OffersOnlyCardsThatCanStillBeTakenAndNeverHangs) {
    const DrawCase c = GetParam();
    CardRun g;
    // The draw is random, so one round could miss a bad card by luck. The rounds also show that
    // the panel can open and close repeatedly.
    for (int round = 0; round < 25; ++round) {
        g.OnlyOpen(c.open);
        g.gm().tempChoiceCardNumber = c.pending;
        g.cm().ShuffleAndShowCard();
        EXPECT_EQ(g.PanelOpen(), c.panel);
        EXPECT_EQ(Time::timeScale(), c.panel ? 0.0f : 1.0f) << "the run stands still exactly while the panel is open";
        std::vector<int> shown = g.Shown();
        ASSERT_EQ(shown.size(), c.shown);
        // A set drops repeats, so equal sizes mean that no card was offered twice.
        std::set<int> distinct(shown.begin(), shown.end());
        EXPECT_EQ(distinct.size(), shown.size());
        for (int n : shown) {
            EXPECT_TRUE(c.open.count(n)) << "card " << n << " is at its maximum";
            if (c.pending > 0) {
                EXPECT_NE(n, 17) << "the mother maggot with choices pending";
            }
            EXPECT_TRUE(g.cm().cardList[static_cast<size_t>(n)].cardGameObject->activeSelf());
        }
        // Without a panel there is nothing to tap, and one round is enough.
        if (!c.panel) return;
        // A choice still pending would open the next panel as soon as this one closes, and the
        // check after the pick would fail.
        g.gm().tempChoiceCardNumber = 0;  // no chained panel
        g.Pick(shown[0]);
        ASSERT_FALSE(g.PanelOpen());
        ASSERT_EQ(Time::timeScale(), 1.0f);
    }
}

// The case with {12, 17} and two pending leaves only card 12, and {17} with one pending leaves
// nothing, so no panel may open. The names become parts of the test names and must be unique,
// without spaces.
INSTANTIATE_TEST_SUITE_P(Eligible, Draw, ::testing::Values(
    DrawCase{"ThreeOfThree", {2, 9, 14}, 0, 3, true},
    DrawCase{"MotherMaggotLeftOutWhilePending", {3, 5, 17, 20}, 1, 3, true},
    DrawCase{"TwoLeft", {4, 11}, 0, 2, true},
    DrawCase{"OneLeftBesidesTheMotherMaggot", {12, 17}, 2, 1, true},
    DrawCase{"NoneLeft", {}, 0, 0, false},
    DrawCase{"OnlyTheMotherMaggotWhilePending", {17}, 1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cards, TheMotherMaggotCanBeDrawnWhenNoChoiceIsPending) {
    CardRun g;
    bool seen = false;
    // Four cards compete for three places. If all were equally likely, 17 would be missing from
    // one draw in four, and from all twenty about once in 10^12.
    for (int round = 0; round < 20 && !seen; ++round) {
        g.OnlyOpen({1, 3, 17, 18});
        g.cm().ShuffleAndShowCard();
        std::vector<int> s = g.Shown();
        seen = std::count(s.begin(), s.end(), 17) > 0;
        // Steps around 17, whose pick would start the mother maggot's pass and disturb the next
        // round. With four cards open, s[1] exists.
        g.Pick(s[0] == 17 ? s[1] : s[0]);
    }
    EXPECT_TRUE(seen);
}

TEST(Cards, ACardPushedPastItsMaximumByHatsIsNeverOffered) {
    CardRun g;
    // The worn hat's cards go through the same ability code, with no cap of their own.
    for (int i = 0; i < 5; ++i) g.cm().ApplyCardAbility(3);
    // The level really goes beyond the maximum instead of stopping there. A draw that only ruled
    // out levels equal to the maximum would offer this card again.
    EXPECT_EQ(g.card(3).currentCardLevel, 5);
    for (int round = 0; round < 25; ++round) {
        // Leaves exactly cards 0, 1 and 2 open and does not touch card 3, so each panel must show
        // those three.
        for (int i = 0; i < 21; ++i)
            if (i != 3) g.card(i).currentCardLevel = i < 3 ? 0 : g.card(i).maxCardLevel;
        g.cm().ShuffleAndShowCard();
        std::vector<int> s = g.Shown();
        ASSERT_EQ(s.size(), 3u);
        EXPECT_EQ(std::count(s.begin(), s.end(), 3), 0);
        g.Pick(s[0]);
    }
}

TEST(Cards, DrawnCardsStandFirstInTheGridInDrawOrder) {
    CardRun g;
    g.cm().ShuffleAndShowCard();
    std::vector<int> s = g.Shown();
    ASSERT_EQ(s.size(), 3u);
    // The drawn cards must be the first three children of the grid, since the layout places
    // children in order. The last check compares positions, because child order alone would not
    // show that the layout was applied.
    Transform& grid = g.cm().gridlayoutGroup->transform();
    for (int k = 0; k < 3; ++k) {
        CardInfo* info = grid.GetChild(k)->gameObject().GetComponent<CardInfo>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->cardNumber, s[static_cast<size_t>(k)]);
    }
    EXPECT_LT(grid.GetChild(0)->localPosition.x, grid.GetChild(1)->localPosition.x);
}

// --- The pick --------------------------------------------------------------------------------

TEST(Cards, APickLocksTheButtonsThenBurstsTheOthersAndClosesAfterOneAndAHalfSeconds) {
    CardRun g;
    g.cm().ShuffleAndShowCard();
    std::vector<int> s = g.Shown();
    ASSERT_EQ(s.size(), 3u);
    // Still inside the lock. The next 0.1 s brings the total to 0.35 s, just past it.
    g.seconds(0.25);
    EXPECT_FALSE(g.Tap(s[1])) << "buttons are locked for 0.3 s of real time";
    g.seconds(0.1);
    const int before = g.card(s[1]).currentCardLevel;
    ASSERT_TRUE(g.Tap(s[1]));
    EXPECT_EQ(g.card(s[1]).currentCardLevel, before + 1);
    // The first accepted tap uses up the panel, even though this card is still eligible.
    EXPECT_FALSE(g.Tap(s[0])) << "one pick per panel";
    // Two kinds of index meet here: cards are found by card number, s[k], but bursts by place on
    // the panel, k. The middle card was picked, so it stays while the places 0 and 2 burst.
    for (int k = 0; k < 3; ++k) {
        const bool chosen = k == 1;
        EXPECT_EQ(g.cm().cardList[static_cast<size_t>(s[static_cast<size_t>(k)])].cardGameObject->activeSelf(), chosen);
        EXPECT_EQ(g.cm().cardDestroyedGameObject[static_cast<size_t>(k)]->activeSelf(), !chosen);
    }
    // 1.4 s is just short of the closing time, and 0.15 s more takes it to 1.55 s, just past it.
    // The game stays stopped for the whole wait.
    g.seconds(1.4);
    EXPECT_TRUE(g.PanelOpen());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    g.seconds(0.15);
    EXPECT_FALSE(g.PanelOpen());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The bursts are shared by all panels and must be hidden again before the next one.
    for (auto* b : g.cm().cardDestroyedGameObject) EXPECT_FALSE(b->activeSelf());
}

TEST(Cards, TwoChoicesDeferredByAPuffComeOneAfterTheOtherWithoutTheMotherMaggot) {
    CardRun g;
    // With 17 open there are four candidates for three places, so its absence below has to come
    // from the pending choices and not from its level.
    g.OnlyOpen({6, 8, 10, 17});
    g.gm().currentPuffNumber = 1;
    g.refs.puffButton->Click();
    ASSERT_TRUE(g.gm().puffState);
    for (int i = 0; i < 2; ++i) {
        // Far more experience than a level needs. Each call during the puff adds one waiting
        // choice instead of opening the panel.
        g.gm().currentExp = 1e6f;
        g.gm().SetExp();
    }
    EXPECT_EQ(g.gm().tempChoiceCardNumber, 2);
    EXPECT_FALSE(g.PanelOpen());
    g.seconds(5.0);
    ASSERT_FALSE(g.gm().puffState);
    EXPECT_FALSE(g.PanelOpen());
    g.seconds(0.52);
    ASSERT_TRUE(g.PanelOpen()) << "half a second after the puff";
    // Opening a panel uses up one waiting choice, so the count goes from 2 to 1 here and to 0 at
    // the second panel.
    EXPECT_EQ(g.gm().tempChoiceCardNumber, 1);
    std::vector<int> first = g.Shown();
    EXPECT_EQ(std::count(first.begin(), first.end(), 17), 0);
    g.seconds(0.35);
    ASSERT_TRUE(g.Tap(first[0]));
    g.seconds(1.55);
    ASSERT_TRUE(g.PanelOpen()) << "the second choice as soon as the first panel closes";
    EXPECT_EQ(g.gm().tempChoiceCardNumber, 0);
    std::vector<int> second = g.Shown();
    // The count already reads 0, yet 17 must still be absent: this panel serves a deferred choice,
    // and the rule holds for the last of them too.
    EXPECT_EQ(std::count(second.begin(), second.end(), 17), 0);
    g.Pick(second[0]);
    EXPECT_FALSE(g.PanelOpen());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(g.gm().stats.cards, (std::vector<int>{first[0], second[0]}));
}

// --- Texts -------------------------------------------------------------------------------------

struct TitleCase { int language; const char* title; };
class PanelTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(PanelTitle, FollowsTheLanguage) {
    const TitleCase c = GetParam();
    // The title needs no run, only the scene. Start is called again by hand below so that it reads
    // the language set here.
    GameFixture g;
    SaveAndLoad::languageNum = c.language;
    g.refs.cardManager->Start();
    EXPECT_EQ(g.refs.cardManager->cardPanelTitleText->text, c.title);
    // Only language 3 needs the Chinese font. The unknown language 7 falls back to the English
    // title in the default font.
    EXPECT_EQ(g.refs.cardManager->cardPanelTitleText->font, c.language == 3 ? FontFace::Chinese : FontFace::Default);
}

INSTANTIATE_TEST_SUITE_P(Languages, PanelTitle, ::testing::Values(
    TitleCase{0, "SELECT MUTATION!"}, TitleCase{1, "돌연변이 선택!"}, TitleCase{2, "ALEGE EVOLUARE!"},
    TitleCase{3, "选择变异！"}, TitleCase{7, "SELECT MUTATION!"}));

TEST(Cards, TitlesShowTheLevelAPickReachesForLevelledCardsOnly) {
    CardRun g;
    g.cm().ShuffleAndShowCard();
    // Looks up by card number whether or not the card was drawn, which works because opening the
    // panel writes the texts of all cards.
    auto title = [&](int n) { return g.cm().cardList[static_cast<size_t>(n)].cardTitleText->text; };
    // The title names the level after the pick: a card at level 0 shows Lv.1, and at level 2,
    // further down, Lv.3. Cards such as 17 and 19 show their name alone.
    EXPECT_EQ(title(6), "Hedgehog Spines\nLv.1");
    EXPECT_EQ(title(16), "Spine Ring\nLv.1");
    EXPECT_EQ(title(17), "Mother Maggot");
    EXPECT_EQ(title(19), "Extra Life");
    g.Pick(g.Shown()[0]);
    g.card(6).currentCardLevel = 2;
    g.cm().ShuffleAndShowCard();
    EXPECT_EQ(title(6), "Hedgehog Spines\nLv.3");
    std::string shown = g.cm().cardList[6].cardExplanationText->text;
    EXPECT_NE(shown.find('\n'), std::string::npos) << "wrapped to the card";
    // Wrapping at a space replaces it with a line break, so turning the breaks back into spaces
    // must give the original. This holds as long as no single word is cut.
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    EXPECT_EQ(shown, g.card(6).explanation.eng);
}

// The faces are rewritten only where they changed: a language switched between two
// level-ups, or a text written over by someone else, still shows the right words.
TEST(Cards, FacesFollowALanguageSwitchedBetweenLevelUps) {
    CardRun g;
    // The return type is spelled out to give a reference; plain auto would copy the whole text
    // object.
    auto face = [&](int n) -> const engine::Text& { return *g.cm().cardList[static_cast<size_t>(n)].cardExplanationText; };
    auto unwrapped = [&](int n) {
        std::string s = face(n).text;
        std::replace(s.begin(), s.end(), '\n', ' ');
        return s;
    };
    g.cm().ShuffleAndShowCard();
    EXPECT_EQ(unwrapped(6), g.card(6).explanation.eng);
    g.Pick(g.Shown()[0]);
    SaveAndLoad::languageNum = 1;
    g.cm().ShuffleAndShowCard();
    // The level is read from the card because the pick before may have been card 6 itself.
    EXPECT_EQ(g.cm().cardList[6].cardTitleText->text,
              g.card(6).name.kor + "\nLv." + std::to_string(g.card(6).currentCardLevel + 1));
    EXPECT_EQ(face(6).text, WrapCardText(g.card(6).explanation.kor, 26));
    g.Pick(g.Shown()[0]);
    SaveAndLoad::languageNum = 0;
    // The language goes back to English, but the label now holds foreign text. Comparing with the
    // words last written would miss that, so the label's own content has to count.
    g.cm().cardList[6].cardExplanationText->text = "scribbled";
    g.cm().cardList[6].cardTitleText->text = "scribbled";
    g.cm().ShuffleAndShowCard();
    EXPECT_EQ(unwrapped(6), g.card(6).explanation.eng);
    EXPECT_EQ(g.cm().cardList[6].cardTitleText->text,
              g.card(6).name.eng + "\nLv." + std::to_string(g.card(6).currentCardLevel + 1));
}

TEST(Cards, ExplanationsWrapAtSpacesOrBetweenWideCharacters) {
    // "one two" takes 7 of 9 columns and "three" would not fit behind it. "three four" needs 10,
    // so it splits as well.
    EXPECT_EQ(WrapCardText("one two three four", 9), "one two\nthree\nfour");
    EXPECT_EQ(WrapCardText("short", 26), "short");
    // A wide character counts as two columns, so three of them fill a width of 6. A word longer
    // than the line, as in the last check, is cut at the width.
    EXPECT_EQ(WrapCardText("가나다라마바", 6), "가나다\n라마바");
    EXPECT_EQ(WrapCardText("abcdefghij", 4), "abcd\nefgh\nij");
}

// --- Effects -------------------------------------------------------------------------------------

TEST(Cards, FactorCardsReplaceTheirValueWithAPowerAndStepCardsAdd) {
    CardRun g;
    const float a0 = g.card(0).increaseAmount, a1 = g.card(1).increaseAmount, a2 = g.card(2).increaseAmount;
    for (int i = 0; i < 3; ++i) {
        g.cm().ApplyCardAbility(0);
        g.cm().ApplyCardAbility(1);
        g.cm().ApplyCardAbility(2);
    }
    // Compared exactly, so the product must be built by the same repeated multiplication. The step
    // card below is compared with a tolerance, since adding three times may round differently from
    // 3 * a2.
    EXPECT_EQ(g.gm().multipleDefencePoint, a0 * a0 * a0) << "a cubed, not a + a + a";
    EXPECT_EQ(g.gm().multipleDecreaseHpDownSpeed, a1 * a1 * a1);
    EXPECT_FLOAT_EQ(g.gm().multipleIncreaseAdditionalHp, 3 * a2);
    // Looks are numbered from 0, so the third pick shows number 2.
    EXPECT_EQ(g.cm().carpace->sprite, "skill_carapace_2");
    EXPECT_TRUE(g.cm().carpace->gameObject().activeSelf());
}

TEST(Cards, LevelledNumbersOfThePicks) {
    CardRun g;
    const float six = 0.6f, sixSq = 0.6f * 0.6f;
    // Cooldowns shrink by 0.6 per level: 10, 6, 3.6 and 8, 4.8, 2.88. They are compared exactly,
    // and multiplying by the ready-made square keeps the rounding; 10 * 0.6f * 0.6f could differ
    // in the last bit.
    const float tongue[] = {10, 10 * six, 10 * sixSq}, infestor[] = {8, 8 * six, 8 * sixSq};
    const float defence[] = {0.4f, 0.6f, 0.8f}, rotten[] = {1.5f, 2.75f, 4.0f}, magnet[] = {1.5f, 2.4f, 3.2f};
    for (int L = 0; L < 3; ++L) {
        // Each card is applied once per pass, so entry L of a table holds the value after L + 1
        // picks.
        for (int n : {7, 8, 10, 12, 14}) g.cm().ApplyCardAbility(n);
        EXPECT_EQ(g.cm().tongue->values.coolTime, tongue[L]);
        EXPECT_EQ(g.cm().infestor->values.coolTime, infestor[L]);
        EXPECT_FLOAT_EQ(g.cm().syringeDefenseUpAmount, defence[L]);
        EXPECT_FLOAT_EQ(g.cm().rottenMaggotRemainTime(), rotten[L]);
        EXPECT_EQ(g.cm().magnetCollider->radius, magnet[L]);
        EXPECT_EQ(g.cm().magnetSprite->sprite, "skill_magnet_" + std::to_string(L));
    }
    EXPECT_EQ(g.cm().magnet->GetComponent<PointEffector>()->forceMagnitude, -100);
    // The argument counts from 0, so 3 is already past the table and gives the smallest radius,
    // 1.5, not the largest.
    for (int level : {3, 4, 10}) EXPECT_EQ(CardManager::MagneticRadius(level), 1.5f);
}

TEST(Cards, HornsShowOneAtATimeAndOrbitersByCount) {
    CardRun g;
    // Goes one pick past the three objects. The horns stay at the last one, while no teratoma is
    // active after the fourth pick.
    for (int L = 0; L < 4; ++L) {
        g.cm().ApplyCardAbility(5);
        g.cm().ApplyCardAbility(15);
        const int horn = std::min(L, 2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g.cm().unicorn[static_cast<size_t>(i)]->activeSelf(), i == horn) << "level " << L;
            EXPECT_EQ(g.cm().orbitingTeratoma[static_cast<size_t>(i)]->activeSelf(), L < 3 && i <= L) << "level " << L;
        }
    }
}

TEST(Cards, ExtraLifeAndPuffRefill) {
    CardRun g;
    const int revives = g.gm().reviveNumber;
    g.cm().ApplyCardAbility(19);
    EXPECT_EQ(g.gm().reviveNumber, revives + 1);
    // Starts with no puffs left and a charge under way, so the refill has to fill the stock to the
    // maximum, clear the charge time and rewrite the number on screen.
    g.gm().maxPuffNumber = 3;
    g.gm().currentPuffNumber = 0;
    g.gm().currentPuffChargeTime = 7;
    g.cm().ApplyCardAbility(20);
    EXPECT_EQ(g.gm().currentPuffNumber, 3);
    EXPECT_EQ(g.gm().currentPuffChargeTime, 0);
    EXPECT_EQ(g.gm().puffNumberText->text, "3");
}

// --- Syringe and rotten maggot ----------------------------------------------------------------

TEST(Cards, TheSyringeSpeedsUpAfterAHitAndFallsBackInHalfASecondWithoutRestarting) {
    CardRun g;
    g.cm().ApplyCardAbility(8);  // +5 speed, 0.4 defence
    g.gm().currentHealth = g.gm().maxHealth;
    g.gm().TakeDamage(50);
    // The bonus of 5 runs out over half a second, or 30 frames at 60 a second, so each frame takes
    // 5/30 = 2 * 5/60. After the first step the speed is about 12.83.
    EXPECT_NEAR(GameManager::playerMoveSpeed, 8 + 5 - 2 * 5 / 60.0f, 1e-4) << "up by 5, and falling from this frame on";
    EXPECT_FLOAT_EQ(g.gm().syringeDefencePoint, 0.4f);
    g.frames(3);
    // About 12.33 after three more frames. A restart would lift it towards 13, but one frame after
    // the second hit it must be lower still.
    const float during = GameManager::playerMoveSpeed;
    g.gm().TakeDamage(50);
    g.frames(1);
    EXPECT_LT(GameManager::playerMoveSpeed, during) << "a hit during the effect does not restart it";
    g.seconds(0.5);
    // Exact, because the effect must end on the base speed itself and not on a sum of small steps
    // near it.
    EXPECT_EQ(GameManager::playerMoveSpeed, 8);
    EXPECT_EQ(g.gm().syringeDefencePoint, 0);
    EXPECT_FALSE(g.cm().syringeEffectRunning());
}

TEST(Cards, NoSyringeDuringAPuff) {
    CardRun g;
    g.cm().ApplyCardAbility(8);
    g.gm().currentPuffNumber = 1;
    g.refs.puffButton->Click();
    // Called directly, so the check does not depend on whether a hit counts during a puff. The
    // puff's speed of 50 must stay as it is.
    g.cm().ActivateSyringe();
    EXPECT_FALSE(g.cm().syringeEffectRunning());
    EXPECT_EQ(GameManager::playerMoveSpeed, 50);
    EXPECT_EQ(g.gm().syringeDefencePoint, 0);
}

TEST(Cards, TheRottenMaggotShieldsFor1point5sEvery12sAndSkipsATryDuringAPuff) {
    CardRun g;
    // Stops the steady health loss, so that only the hits below can lower health.
    g.gm().multipleDecreaseHpDownSpeed = 0;
    g.cm().ApplyCardAbility(10);
    auto hurts = [&] {
        // Sets health to the same value before every hit, so repeated checks do not wear the
        // player down.
        const float before = g.gm().currentHealth = g.gm().maxHealth - 100;
        g.gm().TakeDamage(40);
        return g.gm().currentHealth < before;
    };
    EXPECT_TRUE(g.cm().rottenMaggot->gameObject().activeSelf());
    EXPECT_FALSE(hurts());
    // The shield starts with the pick. This is 1.45 s in, and 0.1 s more passes its end at 1.5 s.
    g.seconds(1.45);
    EXPECT_FALSE(hurts());
    g.seconds(0.1);
    EXPECT_TRUE(hurts());
    EXPECT_FALSE(g.cm().rottenMaggot->gameObject().activeSelf());
    // The next try is 12 s after the shield ended; a puff then makes it wait 12 s more.
    g.seconds(12 - 0.1 - 1.0);
    g.gm().currentPuffNumber = 1;
    g.refs.puffButton->Click();
    // The puff began at about 12.45 s after the pick. This wait crosses the try due at 13.5 s,
    // which must be skipped, moving the next one to 25.5 s.
    g.seconds(1.2);
    EXPECT_FALSE(g.cm().rottenMaggotInvincibile);
    g.seconds(5.0);  // the puff is over
    ASSERT_FALSE(g.gm().puffState);
    EXPECT_TRUE(hurts());
    // Stops at about 25.45 s, just before the next try. The last 0.3 s crosses it, and the shield
    // is up again.
    g.seconds(12 - 5.0 - 0.2);
    EXPECT_TRUE(hurts());
    g.seconds(0.3);
    EXPECT_FALSE(hurts());
}

TEST(Cards, TheMotherMaggotsPassEndsItsBoostAndThenOffersTheChoiceItDeferred) {
    CardRun g;
    g.OnlyOpen({2, 3, 4, 17});
    g.cm().ApplyCardAbility(17);
    EXPECT_TRUE(g.gm().motherMaggotSummonState);
    EXPECT_EQ(GameManager::playerMoveSpeed, 30);
    EXPECT_TRUE(g.gm().invincibleState);
    GameObject* mother = g.cm().motherMaggot;
    ASSERT_TRUE(mother->activeSelf());
    // The boost holds choices back just as a puff does, so this level-up is counted and no panel
    // opens yet.
    g.gm().currentExp = 1e6f;
    g.gm().SetExp();
    EXPECT_EQ(g.gm().tempChoiceCardNumber, 1) << "a level-up during the pass waits";
    // The pass is an animation across the screen whose end hides it and ends the boost.
    const float startX = mother->transform().position().x;
    g.seconds(1.0);
    EXPECT_GT(mother->transform().position().x, startX);
    // Three seconds in all, by which time the pass has ended, hidden the mother maggot and set the
    // speed back to 8.
    g.seconds(2.0);
    EXPECT_FALSE(mother->activeSelf());
    EXPECT_FALSE(g.gm().motherMaggotSummonState);
    EXPECT_EQ(GameManager::playerMoveSpeed, 8);
    g.seconds(0.55);
    ASSERT_TRUE(g.PanelOpen()) << "the deferred choice, half a second after the pass";
    std::vector<int> s = g.Shown();
    // Card 17 is kept out although the pass is over, because the choice was deferred.
    EXPECT_EQ(std::count(s.begin(), s.end(), 17), 0);
}

TEST(Cards, TheWornGoldHatDealsThreeCardsBelowTheMotherMaggotAtTheStart) {
    GameFixture g(3);
    g.NoSpawns();
    // Must be set before StartRun, which deals the hat's cards.
    g.record().wearHatNumber = 37;
    g.StartRun();
    int levels = 0;
    for (int i = 0; i < 21; ++i) {
        const int level = g.refs.cardManager->cardProperty[static_cast<size_t>(i)].currentCardLevel;
        // Adds up levels rather than cards, because the same card may be dealt more than once.
        levels += level;
        if (i >= 17) {
            EXPECT_EQ(level, 0) << "card " << i;
        }
    }
    EXPECT_EQ(levels, 3);
    EXPECT_TRUE(g.gm().stats.cards.empty()) << "the report lists the picks of the panel only";
}

TEST(Cards, ALevelLookPastTheTableKeepsTheLastLook) {
    CardRun g;
    for (int i = 0; i < 5; ++i) g.cm().ApplyCardAbility(0);  // hats may deal a card past its maximum
    // Five picks would ask for look 4, but the last one is number 2. The look stops there while
    // the effect keeps growing to the fifth power.
    EXPECT_EQ(g.cm().carpace->sprite, "skill_carapace_2");
    const float a = g.card(0).increaseAmount;
    EXPECT_EQ(g.gm().multipleDefencePoint, a * a * a * a * a);
}
