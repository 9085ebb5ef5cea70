// The pilot at the card panel: its stated preference, its random picks, and the binary's
// report of the picks, as a user runs it.
#include "core/run_stats.h"
#include "mutations/card_manager.h"
#include "scene/autopilot.h"
#include "scene/card_pick.h"
#include "support/game_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sys/wait.h>

using namespace engine;

namespace {
// Runs a game without spawns in which the pilot does the thinking and tapping, so a test only sets
// up the cards on offer and reads the pick back from the run's statistics.
struct PilotAtPanel : testing_support::GameFixture {
    PilotAtPanel() : GameFixture(9), pilot(refs) {
        NoSpawns();
        StartRun();
        hw.loop.script = [this](uint64_t, InputState&) { pilot.Think(hw.world); };
    }
    // The flag is static and outlives the fixture. Clearing it here keeps one test's random picks
    // out of the next, even after a failed check.
    ~PilotAtPanel() { scene::CardPick::random = false; }
    // Opens a panel with only these cards left and lets the pilot take one.
    int Offer(const std::set<int>& open) {
        CardManager& cm = *refs.cardManager;
        // A card at its maximum is not drawn, so Offer({4}) closes all the others and leaves only
        // card 4, at level 0.
        for (int i = 0; i < 21; ++i)
            cm.cardProperty[static_cast<size_t>(i)].currentCardLevel = open.count(i) ? 0 : cm.cardProperty[static_cast<size_t>(i)].maxCardLevel;
        const size_t before = refs.gameManager->stats.cards.size();
        cm.ShuffleAndShowCard();
        // Covers the 0.3 s button lock and the 1.5 s until the panel closes, 1.8 s in all, with
        // 0.4 s left for the pilot to act.
        seconds(2.2);
        EXPECT_FALSE(cm.cardPanel->activeSelf());
        // Only exactly one new pick counts. None or several give -1, which is no card number and
        // so fails the caller's check.
        return refs.gameManager->stats.cards.size() == before + 1 ? refs.gameManager->stats.cards.back() : -1;
    }
    scene::Autopilot pilot;
};

// posix_spawn does not search PATH, so args[0] must be a path. A failed start or a death by signal
// gives -1, which keeps a crash from passing as exit code 0.
int RunBinary(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

TEST(CardPick, ThePilotTakesTheFirstOfferedCardInItsPreference) {
    PilotAtPanel g;
    EXPECT_EQ(g.Offer({2, 12, 19}), 12) << "the magnet before food and a life";
    EXPECT_EQ(g.Offer({19, 20, 17}), 19) << "a life before a puff and the mother maggot";
    EXPECT_EQ(g.Offer({4}), 4) << "the one card left";
}

TEST(CardPick, WithTheRandomFlagThePilotTakesAnyOfTheOfferedCards) {
    PilotAtPanel g;
    scene::CardPick::random = true;
    std::set<int> taken;
    // Were the three cards equally likely, twelve picks would all be the same about once in
    // 177,000 tries.
    for (int i = 0; i < 12; ++i) {
        int pick = g.Offer({2, 12, 19});
        EXPECT_TRUE(pick == 2 || pick == 12 || pick == 19) << pick;
        taken.insert(pick);
    }
    EXPECT_GT(taken.size(), 1u);
}

TEST(CardPick, TheHeadlessReportListsThePicksAndTheFlagChangesThem) {
    namespace fs = std::filesystem;
    // One folder per process: the release and sanitizer runs (and other checkouts) share /tmp.
    const fs::path dir = fs::path(::testing::TempDir()) / ("quorvelle-card-pick-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    auto run = [&](const char* name, bool random) {
        std::vector<std::string> args = {QUORVELLE_BUILD_DIR "/src/app/quorvelle", "--headless", "--autopilot", "--seed", "5",
                                         "--save-dir", (dir / name).string(), "--report", (dir / name).string() + ".json"};
        if (random) args.push_back("--random-cards");
        EXPECT_EQ(RunBinary(args), 0);
        std::ifstream in((dir / name).string() + ".json");
        // With exceptions off, a missing or broken report parses to a discarded value, which is
        // not an object.
        return nlohmann::json::parse(in, nullptr, false);
    };
    nlohmann::json preferred = run("preferred", false), again = run("again", false), random = run("random", true);
    ASSERT_TRUE(preferred.is_object() && random.is_object());
    std::vector<int> cards = preferred["cards"];
    ASSERT_GE(cards.size(), 2u) << "a run of the pilot reaches a few level-ups";
    EXPECT_EQ(static_cast<int>(cards.size()), preferred["level"].get<int>()) << "one pick per level-up";
    for (int c : cards) EXPECT_TRUE(c >= 0 && c < 21) << c;
    // The same seed must repeat the same picks. The third run differs only in the flag and its
    // paths.
    EXPECT_EQ(preferred["cards"], again["cards"]);
    EXPECT_NE(preferred["cards"], random["cards"]);
    fs::remove_all(dir);
}
