// The replay file: what is written reads back whole, and anything less is refused.
#include "platform/headless/replay.h"

#include <gtest/gtest.h>

using platform::Replay;

namespace {
// Gives every field a value unlike an empty replay's, so that a field lost in encoding shows.
// Finger gaps count from frame 0: 1, then 16 - 1 = 15, 32 - 16 = 16, 62 - 32 = 30, 93 - 62 = 31
// and 5093 - 93 = 5000.
Replay Sample() {
    Replay r;
    r.simulationVersion = 3;
    r.contentHash = 0xfedcba9876543210ull;
    r.seed = 123456789012345ull;
    r.startRecord = "0%-1%450.5%";
    r.session = "runs=2 runsGiven=1";
    r.frames = 7300;
    // Gaps of 1, 15, 16, 30, 31 and a long one: the four-bit packing's edges.
    r.fingerChanges = {1, 16, 32, 62, 93, 5093, 5094};
    // Pairs of frame and button index; the frames rise and stay below the 7300 of the recording.
    r.presses = {{6, 0}, {12, 0}, {36, 130}, {7000, 7}};
    r.hashes = {{300, 0x1111}, {600, 0xffffffffu}, {7200, 42}};
    return r;
}
} // namespace

TEST(ReplayFile, ReadsBackEveryFieldItWrote) {
    const Replay r = Sample();
    std::string error;
    auto back = Replay::Decode(r.Encode(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->simulationVersion, 3u);
    EXPECT_EQ(back->contentHash, r.contentHash);
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(back->startRecord, r.startRecord);
    EXPECT_EQ(back->session, r.session);
    EXPECT_EQ(back->frames, 7300u);
    EXPECT_EQ(back->fingerChanges, r.fingerChanges);
    EXPECT_EQ(back->presses, r.presses);
    EXPECT_EQ(back->hashes, r.hashes);
}

TEST(ReplayFile, HoversCostAboutHalfAByteAChange) {
    Replay r;
    // Frames 6 to 3594 make 599 changes, so the bound below is 599 / 2 + 4 = 303 bytes.
    for (uint64_t f = 6; f < 3600; f += 6) r.fingerChanges.push_back(f);  // a minute of rocking
    // Subtracting an empty replay's size leaves only the cost of the change list.
    const size_t empty = Replay{}.Encode().size();
    EXPECT_LE(r.Encode().size() - empty, r.fingerChanges.size() / 2 + 4);
}

TEST(ReplayFile, RefusesWhatIsNotAWholeReplay) {
    const std::string whole = Sample().Encode();
    std::string error;
    // Every cut short of the end.
    for (size_t n = 0; n < whole.size(); ++n) {
        EXPECT_FALSE(Replay::Decode(whole.substr(0, n), error)) << "cut at " << n;
        EXPECT_FALSE(error.empty());
    }
    struct Case { std::string bytes; std::string says; };
    std::string otherFormat = whole;
    // The byte at index 4 carries the format number, which the error message is expected to
    // repeat.
    otherFormat[4] = 2;
    std::string press = whole;
    for (const Case& c : {Case{"PK\x03\x04 not ours", "not a replay"}, Case{otherFormat, "format 2"},
                          Case{whole + "x", "unexpected bytes"}}) {
        // Cleared so that a message from an earlier case cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(Replay::Decode(c.bytes, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST(ReplayFile, PlaybackFlipsTheFingerAndPressesOnTheirFramesAndNamesTheFirstHashThatDiffers) {
    Replay r;
    r.frames = 20;
    // Each entry flips the finger, which starts up: down on frames 3 and 4, up again from 5.
    r.fingerChanges = {3, 5};
    r.presses = {{4, 2}, {4, 0}, {9, 1}};
    engine::World w(1);
    // Flipping one bit makes the hash for frame 10 certain to differ from that of w.
    r.hashes = {{10, platform::ShortStateHash(w) ^ 1}, {15, 0}};
    platform::ReplayPlayer p(r);
    std::vector<bool> held;
    for (uint64_t f = 1; f <= 6; ++f) held.push_back(p.HeldAt(f));
    EXPECT_EQ(held, (std::vector<bool>{false, false, true, true, false, false}));
    EXPECT_TRUE(p.PressesAt(3).empty());
    // Two presses on one frame come back in recorded order, 2 before 0, not sorted.
    EXPECT_EQ(p.PressesAt(4), (std::vector<uint32_t>{2, 0}));
    EXPECT_EQ(p.PressesAt(9), (std::vector<uint32_t>{1}));
    // A frame without a recorded hash passes, so recordings need hashes only now and then.
    EXPECT_TRUE(p.Check(5, w)) << "no hash recorded for frame 5";
    EXPECT_FALSE(p.Check(10, w));
    EXPECT_EQ(p.divergedAt(), 10u);
}

TEST(ReplayFile, TheStateHashSeesAMovedObjectAndAChangedText) {
    engine::World w(1);
    engine::GameObject* o = w.CreateObject("Thing");
    const uint64_t before = platform::StateHash(w);
    // Hashing an unchanged world twice must agree, or the differences below would prove nothing.
    EXPECT_EQ(platform::StateHash(w), before);
    o->transform().SetPosition({0.001f, 0, 0});
    const uint64_t moved = platform::StateHash(w);
    EXPECT_NE(moved, before);
    o->AddComponent<engine::Text>()->text = "12 m";
    EXPECT_NE(platform::StateHash(w), moved);
    o->SetActive(false);
    // Hiding the only object must bring the hash back to that of an empty world with the same
    // seed.
    EXPECT_EQ(platform::StateHash(w), platform::StateHash(engine::World(1))) << "inactive objects are not seen";
}

TEST(ReplayFile, AButtonIsNamedByItsPlaceAmongTheButtonsShown) {
    engine::World w(1);
    engine::GameObject* grid = w.CreateObject("Grid");
    std::vector<engine::Button*> cards;
    for (int i = 0; i < 3; ++i) cards.push_back(w.CreateObject("Card", &grid->transform())->AddComponent<engine::Button>());
    engine::GameObject* panel = w.CreateObject("Panel");
    engine::Button* close = w.CreateObject("Close", &panel->transform())->AddComponent<engine::Button>();
    // Scene order: the grid's three cards, then the panel's button.
    EXPECT_EQ(platform::ButtonIndex(w, *cards[2]), 2);
    // The index runs on across parents: three cards take 0 to 2, so the panel's button is 3.
    EXPECT_EQ(platform::ButtonIndex(w, *close), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(platform::ButtonAt(w, static_cast<uint32_t>(i)), cards[static_cast<size_t>(i)]);
    // A hidden button is not among them, and the later ones move up.
    cards[1]->gameObject().SetActive(false);
    // With the middle card hidden, the last card moves from 2 to 1 and the panel's button from 3
    // to 2, which leaves index 3 past the end.
    EXPECT_EQ(platform::ButtonIndex(w, *cards[1]), -1);
    EXPECT_EQ(platform::ButtonAt(w, 1), cards[2]);
    EXPECT_EQ(platform::ButtonAt(w, 3), nullptr);
}
