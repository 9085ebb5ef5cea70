// The pilot's choice of height on situations made by hand: no world, only the maggot, its
// band and the things on screen with their courses.
#include "scene/pilot/planner.h"
#include "scene/pilot/skill.h"

#include <gtest/gtest.h>

using namespace scene::pilot;

namespace {
Situation At(float y) {
    Situation s;
    s.x = -5;
    s.y = y;
    s.speed = 6.5f;
    s.minY = -2.4f;
    s.maxY = 3;
    s.radius = 0.4f;
    s.health = 0.6f;
    return s;
}
Thing Bullet(float x, float y, float vx = -18) { return {Thing::Kind::Threat, {x, y}, {vx, 0}, 0.15f, 10, "bullet"}; }
Thing Coin(float x, float y) { return {Thing::Kind::Food, {x, y}, {-8, 0}, 0.3f, 2, "food"}; }
} // namespace

TEST(PilotPlanner, LeavesTheLineOfABulletOnCourse) {
    Situation s = At(0);
    s.things = {Bullet(2, 0)};
    PlanWeights w;
    ASSERT_GT(Evaluate(s, w, 0).harm, 0) << "staying put is hit";
    Plan p = ChoosePlan(s, w);
    EXPECT_EQ(p.harm, 0);
    EXPECT_TRUE(p.firstHarm.empty());
    // Out of the bullet's reach: its radius, the maggot's and the margin.
    EXPECT_GT(std::abs(p.targetY), 0.4f + 0.15f);
}

TEST(PilotPlanner, ABulletThatMissesChangesNothing) {
    Situation s = At(0);
    s.things = {Coin(3, 0), Bullet(2, 2.5f)};
    Plan p = ChoosePlan(s, PlanWeights{});
    EXPECT_NEAR(p.targetY, 0, 0.25f);
    EXPECT_GT(p.food, 0);
}

TEST(PilotPlanner, ClimbsOverAWireAhead) {
    // A wire spans the floor half of the band: the maggot low down must rise over it.
    Situation s = At(-2);
    for (float y = -2.4f; y <= 0.5f; y += 0.4f) s.things.push_back({Thing::Kind::Threat, {1, y}, {-8, 0}, 0.3f, 5, "hazard:wire0"});
    Plan p = ChoosePlan(s, PlanWeights{});
    EXPECT_EQ(p.harm, 0);
    EXPECT_GT(p.targetY, 0.5f + 0.3f + 0.4f);
}

TEST(PilotPlanner, TakesTheFoodAboveASpikeBallAndNotTheBall) {
    Situation s = At(-1);
    s.things = {{Thing::Kind::Threat, {2, -1}, {-8, 0}, 0.5f, 10, "hazard:spikeball"}, Coin(2, 1.2f)};
    Plan p = ChoosePlan(s, PlanWeights{});
    EXPECT_EQ(p.harm, 0);
    EXPECT_GT(p.food, 0);
    EXPECT_NEAR(p.targetY, 1.2f, 0.35f);
}

TEST(PilotPlanner, ThroughHarmWhenInvulnerable) {
    // In a puff nothing hurts: the coin behind the spike ball is simply taken.
    Situation s = At(0);
    s.invulnerable = true;
    s.things = {{Thing::Kind::Threat, {1, 0}, {-8, 0}, 0.5f, 10, "hazard:spikeball"}, Coin(2, 0)};
    Plan p = ChoosePlan(s, PlanWeights{});
    EXPECT_EQ(p.harm, 0);
    EXPECT_NEAR(p.targetY, 0, 0.25f);
}

TEST(PilotPlanner, FingerHoldsToClimbAndLetsGoToSinkWithABandEachWay) {
    struct Case { float y, target; bool holding, expected; };
    // The band is 0.3 either side of the target: inside it the finger keeps what it does.
    for (const Case& c : {Case{0, 1, false, true}, Case{1, 0, true, false}, Case{0, 0.1f, false, false},
                          Case{0, 0.1f, true, true}, Case{0.1f, 0, true, true}, Case{0.31f, 0, true, false},
                          Case{-0.29f, 0, false, false}, Case{-0.3f, 0, false, true}}) {
        EXPECT_EQ(HoldToward(c.y, c.target, c.holding), c.expected) << c.y << " -> " << c.target;
    }
}

TEST(PilotSkill, NamesTheThreeLevelsInOrderOfSkill) {
    auto novice = SkillByName("novice"), average = SkillByName("average"), expert = SkillByName("expert");
    ASSERT_TRUE(novice && average && expert);
    EXPECT_FALSE(SkillByName("godlike"));
    EXPECT_GT(novice->reactionSeconds, average->reactionSeconds);
    EXPECT_GT(average->reactionSeconds, expert->reactionSeconds);
    EXPECT_GT(novice->mistakeChance, expert->mistakeChance);
    EXPECT_LT(novice->patienceRuns, expert->patienceRuns);
}
