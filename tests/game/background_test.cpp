// The scrolling background in a small world of its own: two floor pieces 8 units wide, three
// wall pieces, frames of a quarter second so every step is exact in binary. The scroll
// speed is the run controller's static, set here directly.
#include "core/bg_move.h"
#include "core/game_manager.h"
#include "sound/sound_manager.h"
#include "support/headless_world.h"
#include "support/reset_statics.h"

#include <gtest/gtest.h>

#include <map>

using namespace engine;
using testing_support::HeadlessWorld;

namespace {

// Sets the pieces up in the order BGMove needs: statics cleared, pieces made and listed, then one
// frame so that its Start finds the lists filled. A test chooses only the starting x of the
// pieces; piece i keeps index i in floorTransform, wallTransform and walls, even after recycling
// has put it to the right of the others.
struct Background {
    explicit Background(std::vector<float> floorX = {0, 8}, std::vector<float> wallX = {-10, -3, 4}) {
        testing_support::ResetGameStatics();
        hw.loop.frameTime = 0.25f;
        GameObject* root = hw.world.CreateObject("BGMove");
        bg = root->AddComponent<BGMove>();
        for (float x : floorX) {
            GameObject* f = hw.world.CreateObject("Floor");
            f->transform().localPosition = {x, -2, 0};
            auto* r = f->AddComponent<SpriteRenderer>();
            r->sprite = "floor";
            r->size = {8, 1};
            bg->floorTransform.push_back(&f->transform());
            // The width is read from one renderer, so the first piece stands for all of them; they
            // share the size of 8.
            if (!bg->floorSpriteRenderer) bg->floorSpriteRenderer = r;
        }
        // The starting look is not among these five, so a wall that still shows start_look has not
        // been recycled.
        bg->wallSprite = {"look_a", "look_b", "look_c", "look_d", "look_e"};
        for (size_t i = 0; i < wallX.size(); ++i) {
            GameObject* w = hw.world.CreateObject("Wall");
            w->transform().localPosition = {wallX[i], 3, 0};
            auto* r = w->AddComponent<SpriteRenderer>();
            r->sprite = "start_look";
            // The orders start apart, at 100, 101, 102, so a raise shows which piece was recycled.
            r->sortingOrder = 100 + static_cast<int>(i);
            walls.push_back(r);
            bg->wallTransform.push_back(&w->transform());
        }
        hw.frames(1);  // Start: the floor's width and the walls' renderers
    }
    // Keeps this test's scroll speed from reaching the next test in the same process.
    ~Background() { testing_support::ResetGameStatics(); }

    // Starts the scroll at this speed; the task takes its first step at once.
    void Scroll(float speed) {
        // The speed goes in first because the call below already steps with it: Scroll(4) alone
        // moves every piece by 4 * 0.25 = 1 unit.
        GameManager::playerMoveSpeed = speed;
        bg->StartScrollingBG();
    }
    float floorX(size_t i) const { return bg->floorTransform[i]->position().x; }
    float wallX(size_t i) const { return bg->wallTransform[i]->position().x; }

    HeadlessWorld hw;
    BGMove* bg;
    std::vector<SpriteRenderer*> walls;
};

} // namespace

TEST(Background, TheFloorWidthComesFromItsSprite) {
    Background b;
    EXPECT_FLOAT_EQ(b.bg->floorBounds(), 8);
}

TEST(Background, NothingMovesBeforeTheScrollStartsOrAtSpeedZero) {
    Background b;
    // If the scroll were running, four frames at this speed would carry the floor 4 units; the
    // speed alone must start nothing.
    GameManager::playerMoveSpeed = 4;
    b.hw.frames(4);
    EXPECT_EQ(b.floorX(0), 0) << "the menu's background stands still";
    b.Scroll(0);
    b.hw.frames(40);
    EXPECT_EQ(b.floorX(0), 0);
    EXPECT_EQ(b.floorX(1), 8);
    EXPECT_EQ(b.wallX(0), -10);
    EXPECT_EQ(b.walls[0]->sprite, "start_look");
    EXPECT_EQ(b.walls[0]->sortingOrder, 100);
}

// speed 4 at 0.25 s frames: one unit a frame.
struct FloorCase { float startX; int steps; float expectX; const char* what; };
class FloorRecycling : public ::testing::TestWithParam<FloorCase> {};
TEST_P(FloorRecycling, APieceAtOrLeftOfMinusItsWidthMovesRightByTwoWidths) {
    auto c = GetParam();
    // The second piece waits far off at 100 and there are no walls, so only the piece under test
    // comes near its line.
    Background b({c.startX, 100}, {});
    b.Scroll(4);
    // Scroll has already taken the first of the steps.
    b.hw.frames(c.steps - 1);
    EXPECT_FLOAT_EQ(b.floorX(0), c.expectX) << c.what;
}
// The shift is 2 * 8 = 16. Eight steps bring 0 to -8 and so to 8, a ninth to 7. From -7.5 one step
// gives -8.5 and then 7.5: the overshoot is kept, so the pieces stay evenly spaced.
INSTANTIATE_TEST_SUITE_P(Cases, FloorRecycling, ::testing::Values(
    FloorCase{0, 7, -7, "one unit a frame, not yet out"},
    FloorCase{0, 8, 8, "at exactly -8 it is recycled in that frame"},
    FloorCase{-7.5f, 1, 7.5f, "past -8 by half a step"},
    FloorCase{0, 9, 7, "after one recycle it goes on from the right"}));

// Raising by the number of walls puts the piece just moved above all the others: 103 over 101 and
// 102, then 104 over 103 and 102.
TEST(Background, AWallAtOrLeftOfMinusElevenMovesRightByTwentyTwoWithANewLookOnTop) {
    Background b({0, 8}, {-10, -3, 4});
    b.Scroll(4);  // the first wall reaches -11 exactly
    EXPECT_FLOAT_EQ(b.wallX(0), 11);
    EXPECT_FLOAT_EQ(b.wallX(1), -4);
    EXPECT_FLOAT_EQ(b.wallX(2), 3);
    EXPECT_NE(b.walls[0]->sprite, "start_look");
    EXPECT_EQ(b.walls[0]->sortingOrder, 103) << "raised by the number of wall pieces";
    EXPECT_EQ(b.walls[1]->sortingOrder, 101);
    EXPECT_EQ(b.walls[1]->sprite, "start_look");
    // A puff's speed overshoots the line by more than a step: still exactly 22 to the right.
    GameManager::playerMoveSpeed = 50;  // 12.5 units a frame
    // The walls stand at 11, -4 and 3; a step of 12.5 gives -1.5, -16.5 and -9.5, and only the
    // middle one is past -11.
    b.hw.frames(1);
    EXPECT_FLOAT_EQ(b.wallX(1), -16.5f + 22);
    EXPECT_FLOAT_EQ(b.wallX(2), -9.5f);
    EXPECT_EQ(b.walls[1]->sortingOrder, 104);
    EXPECT_FLOAT_EQ(b.wallX(0), -1.5f);
}

TEST(Background, RecycledWallsTakeEveryLookUniformly) {
    Background b({0, 8}, {-10.5f});
    b.Scroll(88);  // 22 units a frame: the one wall recycles at every step
    std::map<std::string, int> seen;
    const int n = 2000;
    // Scroll's own step has recycled the wall once, so this is the first of the n samples and the
    // loop starts at 1.
    ++seen[b.walls[0]->sprite];
    for (int i = 1; i < n; ++i) {
        b.hw.frames(1);
        ++seen[b.walls[0]->sprite];
    }
    EXPECT_FLOAT_EQ(b.wallX(0), -10.5f) << "22 left, 22 right, every frame";
    // With a single wall each recycle raises the order by 1, so the order counts the recycles.
    EXPECT_EQ(b.walls[0]->sortingOrder, 100 + n);
    ASSERT_EQ(seen.size(), 5u) << "the last look too";
    // An even pick gives 400 of each look with a standard deviation of about 18, so 80 leaves
    // ample room for chance.
    for (auto& [look, count] : seen) EXPECT_NEAR(count, n / 5, 80) << look;
}

TEST(Background, TheGateFlagScrollsSoundsForTheMaggotAndGoesAtTheEndLine) {
    Background b;
    GameObject* soundObj = b.hw.world.CreateObject("SoundManager");
    auto* sound = soundObj->AddComponent<SoundManager>();
    sound->BGMSource = soundObj->AddComponent<AudioSource>();
    sound->SFXSource = soundObj->AddComponent<AudioSource>();
    GameObject* flag = b.hw.world.CreateObject("LevelFlag");
    flag->transform().localPosition = {11, -1.4f, 0};
    flag->AddComponent<BoxCollider>()->size = {0.5f, 3};
    flag->AddComponent<LevelFlag>();
    // The flag follows the speed by itself: without StartScrollingBG, two frames of one unit take
    // it from 11 to 9.
    GameManager::playerMoveSpeed = 4;
    b.hw.frames(2);
    EXPECT_FLOAT_EQ(flag->transform().position().x, 9);

    GameObject* maggot = b.hw.world.CreateObject("Player");
    maggot->tag = "Player";
    maggot->transform().localPosition = {6, -1.4f, 0};
    maggot->AddComponent<CircleCollider>()->radius = 0.5f;
    GameObject* end = b.hw.world.CreateObject("EndLine");
    end->tag = "EndLine";
    end->transform().localPosition = {-2, 0, 0};
    end->AddComponent<BoxCollider>()->size = {1, 30};
    // The flag goes from 9 to 5 and meets the maggot on the way: their half widths, 0.25 and 0.5,
    // touch from x = 6.75.
    b.hw.frames(4);
    EXPECT_EQ(b.hw.loop.audio.Played("barricadePass").size(), 1u);
    EXPECT_NE(b.hw.world.Find("LevelFlag"), nullptr);
    // From 5 the flag would get to -3; it touches the end line's right edge, at -1.5, once its x
    // is -1.25 or less.
    b.hw.frames(8);
    EXPECT_EQ(b.hw.world.Find("LevelFlag"), nullptr) << "the end line removes it";
    EXPECT_EQ(b.hw.loop.audio.Played("barricadePass").size(), 1u);
}
