// The skill objects on their own, in the small cast world: shots, the chasers, the tongue,
// the companions, the orbiters, horns, the teratoma, the mother maggot and the rain.
#include "cast_fixture.h"

#include "core/player.h"
#include "enemies/enemy.h"
#include "mutations/area_skills.h"
#include "mutations/companions.h"
#include "mutations/projectiles.h"
#include "mutations/skill_run.h"
#include "mutations/tongue.h"
#include "support/game_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace engine;
using cast_test::CastWorld;
using scene::SoldierFamily;
using scene::SoldierTemplate;

namespace {
// Runs skill objects in a small CastWorld and checks what they do to soldiers, pooled shots and
// the run. Helpers put targets and skills in place, a test advances frames or seconds, then reads
// positions, hit points or what FakeRun wrote down. Many objects destroy themselves or their
// target, so tests hold an ObjectRef, which turns false when its object is gone. Soldiers made
// here have no speed of their own, so speed they show is knock-back. Armour adds hit points: a
// vest gives 2 in all, shield and vest 3.
Enemy* Soldier(CastWorld& w, Vec3 at, std::vector<std::string> armor = {}) {
    SoldierTemplate t;
    t.armor = std::move(armor);
    t.moveSpeed = 0;
    GameObject* o = w.world.Instantiate(scene::SoldierPrefab(t, SoldierFamily::Normal, "Soldier"), at);
    return o->GetComponent<Enemy>();
}

// Position and collider are in place before the skill component is added, so its start-up code
// already finds both.
template <class T>
T* Shot(CastWorld& w, Vec3 at, float radius = 0.15f) {
    GameObject* o = w.world.CreateObject("Shot");
    o->transform().localPosition = at;
    o->AddComponent<CircleCollider>()->radius = radius;
    return o->AddComponent<T>();
}

// Marked by its tag. It is 1 wide and 30 high, so a shot crosses it at whatever height it flies,
// and its near edge is half a unit before the given x.
GameObject* EndLineAt(CastWorld& w, Vec3 at) {
    GameObject* e = w.world.CreateObject("EndLine");
    e->tag = "EndLine";
    e->transform().localPosition = at;
    e->AddComponent<BoxCollider>()->size = {1, 30};
    return e;
}

// Measured in the plane; z is left out.
float Distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// What the skills would tell the run, written down.
struct FakeRun : SkillRun {
    std::vector<float> eaten;  // health of each edible eaten
    int boxes = 0, passesEnded = 0;
    // What ScrollSpeed reports. A test may change it before the skill starts.
    float speed = 8;
    // The amount is copied during the call, as the edible may be destroyed right after it.
    void Eat(Edible& e) override { eaten.push_back(e.recoverHealthAmount); }
    float ScrollSpeed() const override { return speed; }
    void AddFoundBox() override { ++boxes; }
    void MotherMaggotPassEnded() override { ++passesEnded; }
};
} // namespace

// --- Shots ------------------------------------------------------------------------------------

TEST(Skills, ASpineVolleyFansOutWithin65DegreesAndASpineThatMeetsNothingIsGoneAfter20s) {
    CastWorld w;
    // References and not pointers, because the spines are asked about after they have destroyed
    // themselves.
    std::vector<ObjectRef> spines;
    for (int i = 0; i < 3; ++i) spines.emplace_back(&Shot<HedgehogProjectile>(w, {-5, 0, 0})->gameObject());
    w.frames(1);
    std::set<float> angles;
    for (auto& s : spines) {
        float a = s->transform().rotation();
        EXPECT_LE(std::fabs(a), 65.0f);
        angles.insert(a);
    }
    EXPECT_EQ(angles.size(), 3u) << "each spine draws its own angle";
    // Along its own heading at 20 units a second.
    const Vec3 p0 = spines[0]->transform().position();
    // Degrees to radians, 57.29578 being 180 / pi. The rotation is the heading, so cosine and sine
    // split the path into x and y.
    const float a0 = spines[0]->transform().rotation() / 57.29578f;
    // Half a second at 60 frames a second, so 20 units a second carry the spine 10 units.
    w.frames(30);
    const Vec3 p1 = spines[0]->transform().position();
    EXPECT_NEAR(p1.x - p0.x, 10 * std::cos(a0), 0.05f);
    EXPECT_NEAR(p1.y - p0.y, 10 * std::sin(a0), 0.05f);
    // The 31 frames so far are about 0.52 s, so this ends near 19.92 s and the next step near
    // 20.12 s, one on each side of the 20 s limit.
    w.advanceRealSeconds(19.4);
    EXPECT_TRUE(spines[0]) << "alive before 20 s";
    w.advanceRealSeconds(0.2);
    for (auto& s : spines) EXPECT_FALSE(s) << "gone after 20 s";
}

TEST(Skills, SpinesAndEyesFlyThroughRocketsAndHitSoldiersWithKnockback20) {
    CastWorld w;
    GameObject* rocket = w.world.Instantiate(
        scene::RocketPrefab(testing_support::ShippedContent().threats.kinds[SpawnKindIndex("rocket")].rockets[0], "Rocket"), {-2, 0, 0});
    // The rocket stands on the straight line between the eye at x -5 and the soldier at x 2, so
    // the eye has to pass through it to score its hit.
    rocket->transform().localPosition = {-2, 0, 0};
    Enemy* target = Soldier(w, {2, 0, 0}, {"vest"});
    auto* eye = Shot<ThirdEye>(w, {-5, 0, 0});
    ObjectRef eyeRef(&eye->gameObject());
    w.frames(1);
    float kick = 0;
    // The eye needs about 7 / 15 s, or 28 frames, to arrive, so 60 leave room. The highest speed
    // is kept, because the knock-back need not last until the loop ends.
    for (int f = 0; f < 60 && eyeRef; ++f) {
        w.frames(1);
        kick = std::max(kick, target->moveSpeed);
    }
    EXPECT_FALSE(eyeRef) << "spent on the soldier";
    EXPECT_NEAR(kick, 20, 1.5f) << "knock-back 20";
    // The vest gives the soldier 2 hit points and the eye takes one.
    EXPECT_EQ(target->hp, 1);
    EXPECT_TRUE(rocket->activeSelf() && !rocket->destroying());
}

TEST(Skills, AnEyeShotLeavesThroughAnEndLine) {
    CastWorld w;
    EndLineAt(w, {3, 0, 0});
    ObjectRef eye(&Shot<ThirdEye>(w, {-5, 0, 0})->gameObject());
    // After 0.45 s at 15 units a second the eye is near x 1.75, still short of the line's near
    // edge at 2.5. After 0.75 s it would be at 6.25, well past it.
    w.advanceRealSeconds(0.45);
    EXPECT_TRUE(eye);
    EXPECT_NEAR(eye->transform().position().x, -5 + 15 * 0.45f, 0.3f);
    w.advanceRealSeconds(0.3);
    EXPECT_FALSE(eye);
}

TEST(Skills, AScarabWaitsForASoldierThenChasesItAndHitsWithKnockback5) {
    CastWorld w;
    GameManager::playerMoveSpeed = 0;  // a scarab is slower than the scroll: keep the soldier in reach
    auto* scarab = Shot<Scarab>(w, {-5, 0, 0});
    ObjectRef ref(&scarab->gameObject());
    w.advanceRealSeconds(1.0);
    // Compared exactly: a waiting scarab must not drift at all.
    EXPECT_EQ(scarab->transform().position().x, -5) << "no soldier: it waits";
    Enemy* target = Soldier(w, {-2, 1, 0}, {"vest"});
    float kick = 0;
    // The soldier is about 3.2 units away, and two seconds are allowed for the chase. The loop
    // stops as soon as the scarab is spent.
    for (int f = 0; f < 120 && ref; ++f) {
        w.frames(1);
        kick = std::max(kick, target->moveSpeed);
    }
    EXPECT_FALSE(ref) << "spent on its target";
    EXPECT_NEAR(kick, 5, 0.5f) << "knock-back 5";
    EXPECT_EQ(target->hp, 1);
}

TEST(Skills, AParasiteTurnsAThreeHitPointSoldierIntoMeatWhereAHornCostsOnePoint) {
    CastWorld w;
    // A soldier that turns into meat takes its pieces from these pools, and the last check counts
    // them there.
    w.AddPools(4, 6, true);
    Enemy* hornTarget = Soldier(w, {0, -2, 0}, {"shield", "vest"});
    Enemy* parasiteTarget = Soldier(w, {3, 0, 0}, {"shield", "vest"});
    w.frames(1);
    ASSERT_EQ(parasiteTarget->hp, 3);
    GameObject* horn = w.world.CreateObject("Horn");
    horn->transform().localPosition = {0, -2, 0};
    horn->AddComponent<CircleCollider>()->radius = 0.3f;
    horn->AddComponent<SkillHit>();
    // Two frames of overlap still cost one point, because the hit counts when contact begins and
    // not on each frame it lasts.
    w.frames(2);
    EXPECT_EQ(hornTarget->hp, 2) << "one point per contact";
    ObjectRef soldier(&parasiteTarget->gameObject());
    // Both soldiers would otherwise be active, and the parasite would go for the horn's target,
    // which was made first.
    hornTarget->gameObject().SetActive(false);  // the parasite takes the first active soldier
    ObjectRef parasite(&Shot<Parasite>(w, {1, 0, 0})->gameObject());
    for (int f = 0; f < 120 && parasite; ++f) w.frames(1);
    EXPECT_FALSE(parasite);
    EXPECT_FALSE(soldier) << "turned into meat whatever its hit points";
    // Both pools are counted, as a piece may come from either.
    EXPECT_GE(cast_test::ActiveCount(w.pooler->bigMeatPooledObjects) + cast_test::ActiveCount(w.pooler->smallMeatPooledObjects), 1);
}

TEST(Skills, AHornLeavesASoldierCaughtByTheTongueAlone) {
    CastWorld w;
    Enemy* e = Soldier(w, {0, 0, 0}, {"vest"});
    w.frames(1);
    // The mark of a soldier caught by the tongue, set by hand so that no tongue is needed.
    e->eattenInstantly = true;
    // No position is given, so the horn sits at the origin, right on the soldier. Without the mark
    // it would take the 2 hit points down to 1.
    GameObject* horn = w.world.CreateObject("Horn");
    horn->AddComponent<CircleCollider>()->radius = 0.3f;
    horn->AddComponent<SkillHit>();
    w.frames(2);
    EXPECT_EQ(e->hp, 2);
}

// --- The tongue -------------------------------------------------------------------------------

namespace {
// The tongue stays inactive until its cool time, sprite and tip are set, because its start-up
// measures the sprite. The sprite is 2 long and centred at x 1, so it runs from the tongue's root
// to the tip at x 2. Player is added to the maggot so that a catch can be eaten on contact.
Tongue* MakeTongue(CastWorld& w, float coolTime) {
    w.player->AddComponent<Player>();
    GameObject* t = w.world.CreateObject("Tongue", &w.player->transform(), false);  // shown once wired
    t->transform().localPosition = {0.6f, 0, 0};
    auto* tongue = t->AddComponent<Tongue>();
    tongue->values.coolTime = coolTime;
    GameObject* spr = w.world.CreateObject("Sprite", &t->transform());
    spr->transform().localPosition = {1, 0, 0};
    tongue->tongueSprite = spr->AddComponent<SpriteRenderer>();
    tongue->tongueSprite->size = {2, 0.3f};
    GameObject* tip = w.world.CreateObject("Tip", &t->transform());
    tip->transform().localPosition = {2, 0, 0};
    tongue->tonguePoint = &tip->transform();
    t->SetActive(true);
    return tongue;
}
} // namespace

TEST(Skills, TheTongueCatchesASoldierThatIsEatenAtOnceOnContactWhateverItsHitPoints) {
    CastWorld w;
    GameManager::playerMoveSpeed = 0;  // nothing drifts away
    Tongue* tongue = MakeTongue(w, 1.0f);
    Enemy* e = Soldier(w, {-1.5f, 0.5f, 0}, {"shield", "vest"});
    ObjectRef prey(&e->gameObject());
    w.frames(1);
    // The length is kept as measured at full size, although the scale is already 0.
    EXPECT_EQ(tongue->spriteLength(), 2);
    EXPECT_EQ(tongue->transform().localScale.x, 0) << "starts retracted";
    const float before = w.gm->currentHealth = 500;
    bool caught = false;
    // Five seconds cover the cool time of 1 s, the reach and the pull back.
    for (int f = 0; f < 300 && prey; ++f) {
        w.frames(1);
        // The reference is tested first, because e dangles once the soldier has been eaten.
        if (prey && e->eattenInstantly) {
            caught = true;
            // Being caught takes the soldier straight from 3 hit points to 1, so the contact that
            // follows is enough to eat it.
            EXPECT_EQ(e->hp, 1);
        }
    }
    EXPECT_TRUE(caught);
    EXPECT_FALSE(prey) << "eaten on contact with the maggot";
    EXPECT_GT(w.gm->currentHealth, before);
    // A second for the tongue to draw in fully and turn back to its resting angle.
    w.frames(60);
    EXPECT_LE(tongue->transform().localScale.x, 0);
    EXPECT_EQ(tongue->transform().rotation(), 0);
}

TEST(Skills, TheTongueRetractsWhenItsTargetTurnsToMeatAndWaitsAFullCoolTime) {
    CastWorld w;
    w.AddPools(2, 4, true);
    GameManager::playerMoveSpeed = 0;
    Tongue* tongue = MakeTongue(w, 2.0f);
    Enemy* e = Soldier(w, {1, 0, 0}, {"vest"});
    // Just past the cool time of 2 s, so the tongue is caught in the middle of its reach.
    w.advanceRealSeconds(2.1);
    ASSERT_GT(tongue->transform().localScale.x, 0) << "reaching out";
    // Takes the target away before the tongue has hold of it. With nothing to pull, the tongue
    // must come back without reeling.
    e->ChangeMeat();
    w.frames(2);
    EXPECT_FALSE(tongue->reeling());
    w.advanceRealSeconds(0.5);
    EXPECT_EQ(tongue->transform().localScale.x, 0) << "back in";
    // New prey is in reach during the whole wait, so a tongue that stays in is held by its cool
    // time and not by a lack of targets.
    Enemy* next = Soldier(w, {1, 0, 0}, {"vest"});
    // This brings the time since the target was lost to about 1.83 s, below the cool time of 2 s.
    // The last step takes it to about 2.33 s.
    w.advanceRealSeconds(1.3);
    EXPECT_EQ(tongue->transform().localScale.x, 0) << "a full cool time before the next grab";
    w.advanceRealSeconds(0.5);
    EXPECT_GT(tongue->transform().localScale.x, 0);
    (void)next;
}

TEST(Skills, TheTongueGrabsAgainAfterTheSkillsWereHiddenForAPuff) {
    CastWorld w;
    GameManager::playerMoveSpeed = 0;
    Tongue* tongue = MakeTongue(w, 1.0f);
    // One frame lets the tongue measure itself and retract before it is hidden.
    w.frames(1);
    tongue->gameObject().SetActive(false);
    // Twice the cool time passes while hidden, and none of it may count: 0.9 s after being shown
    // the tongue is still in, and at 1.1 s it is out.
    w.advanceRealSeconds(2);
    tongue->gameObject().SetActive(true);
    Soldier(w, {-1.5f, 0.5f, 0}, {"vest"});
    w.advanceRealSeconds(0.9);
    EXPECT_EQ(tongue->transform().localScale.x, 0) << "a full cool time from being shown again";
    w.advanceRealSeconds(0.2);
    EXPECT_GT(tongue->transform().localScale.x, 0) << "still grabbing";
    // Measuring again at a scale of 0 would give a length of 0, and the tongue could not reach
    // anything any more.
    EXPECT_EQ(tongue->spriteLength(), 2) << "measured once, before the first retraction";
}

// --- Companions --------------------------------------------------------------------------------

TEST(Skills, ACompanionNeverLeavesItsBox) {
    // The fixed seed makes the random moves the same on each run, so the edges are sure to be
    // reached again.
    CastWorld w(3);
    GameObject* o = w.world.CreateObject("Infestor");
    o->transform().localPosition = {-5, 0, 0};
    auto* inf = o->AddComponent<Infestor>();
    inf->values.minX = -6;
    inf->values.maxX = -4;
    inf->values.minY = -0.5f;
    inf->values.maxY = 0.5f;
    inf->values.moveSpeed = 6;  // fast, so the moves press on the edges
    std::set<int> touched;
    // Forty seconds of play, checked frame by frame, so not even one frame outside the box goes
    // unnoticed.
    for (int f = 0; f < 60 * 40; ++f) {
        w.frames(1);
        Vec3 p = o->transform().position();
        ASSERT_GE(p.x, -6);
        ASSERT_LE(p.x, -4);
        ASSERT_GE(p.y, -0.5f);
        ASSERT_LE(p.y, 0.5f);
        // Exact comparison works because a blocked move ends on the bound itself. The set notes 0
        // for a side edge and 1 for top or bottom, so a size of 2 means both kinds were met.
        if (p.x == -6 || p.x == -4) touched.insert(0);
        if (p.y == -0.5f || p.y == 0.5f) touched.insert(1);
    }
    EXPECT_EQ(touched.size(), 2u) << "the moves reached the edges and slid along them";
}

TEST(Skills, TheLaserHasThreeWidthsAndAnyOtherLevelChangesNothing) {
    CastWorld w;
    GameObject* o = w.world.CreateObject("Overseer");
    auto* ov = o->AddComponent<Overseer>();
    ov->laserSprite = {"beam_0", "beam_1", "beam_2"};
    GameObject* laser = w.world.CreateObject("Laser", &o->transform());
    ov->laserSpriteR = laser->AddComponent<SpriteRenderer>();
    ov->laserBoxcollider = laser->AddComponent<BoxCollider>();
    const float heights[] = {0.27f, 0.6f, 1.1f};
    for (int level = 0; level < 3; ++level) {
        // The level picks sprite and beam height together; the length of 12.34 is the same for all
        // three.
        ov->ChangeLaser(level);
        EXPECT_EQ(ov->laserBoxcollider->size.x, 12.34f);
        EXPECT_EQ(ov->laserBoxcollider->size.y, heights[level]);
        EXPECT_EQ(ov->laserSpriteR->sprite, "beam_" + std::to_string(level));
    }
    // Just above and just below the valid range 0 to 2. The beam of level 2, the last valid one,
    // has to remain.
    for (int level : {3, -1}) {
        ov->ChangeLaser(level);
        EXPECT_EQ(ov->laserBoxcollider->size.y, 1.1f);
        EXPECT_EQ(ov->laserSpriteR->sprite, "beam_2");
    }
}

TEST(Skills, TheOverseerFiresItsBeamForHalfASecondEveryCoolTime) {
    CastWorld w;
    GameObject* o = w.world.CreateObject("Overseer");
    auto* ov = o->AddComponent<Overseer>();
    ov->values.coolTime = 2;
    ov->values.moveSpeed = 0;
    // Created active, so finding it hidden at 1.95 s shows that the overseer itself switches it
    // off while waiting.
    ov->laser = w.world.CreateObject("Laser", &o->transform());
    w.advanceRealSeconds(1.95);
    EXPECT_FALSE(ov->laser->activeSelf());
    // The steps land at 2.05 s and 2.55 s, just after the beam should start at 2 s and just after
    // it should end at 2.5 s.
    w.advanceRealSeconds(0.1);
    EXPECT_TRUE(ov->laser->activeSelf());
    w.advanceRealSeconds(0.5);
    EXPECT_FALSE(ov->laser->activeSelf());
}

// --- Orbiters and the teratoma ------------------------------------------------------------------

TEST(Skills, AnOrbiterShownAt1By1EndsOnTheRadius2CircleAt45DegreesAndCirclesAt80PerSecond) {
    CastWorld w;
    GameObject* center = w.player;
    // Kept inactive until centre and position are set, because the orbiter takes its angle from
    // where it stands when shown.
    GameObject* o = w.world.CreateObject("Orbiter", &center->transform(), false);
    auto* orbit = o->AddComponent<Orbit>();
    orbit->center = &center->transform();
    o->transform().localPosition = {1, 1, 0};
    o->SetActive(true);
    const Vec3 c = center->transform().position();
    Vec3 p = o->transform().position();
    // No frame has run yet, so the move from a distance of 1.41 out to 2 happens on being shown.
    // The direction is kept, which puts it near (1.41, 1.41).
    EXPECT_NEAR(Distance(p, c), 2, 1e-5);
    EXPECT_NEAR(std::atan2(p.y - c.y, p.x - c.x) * 57.29578f, 45, 1e-3);
    w.advanceRealSeconds(1.0);
    p = o->transform().position();
    EXPECT_NEAR(Distance(p, c), 2, 1e-3);
    // One frame turns it 80 / 60 = 1.33 degrees, so the tolerance allows for about a frame of
    // timing.
    EXPECT_NEAR(std::atan2(p.y - c.y, p.x - c.x) * 57.29578f, 45 + 80, 1.5f);
}

TEST(Skills, AnOrbiterWanderedOffTheCircleComesBackAtHalfAUnitPerSecond) {
    CastWorld w;
    GameObject* o = w.world.CreateObject("Orbiter", &w.player->transform());
    auto* orbit = o->AddComponent<Orbit>();
    orbit->center = &w.player->transform();
    // Without rotation the orbiter stays on the x axis, and x is its distance from the centre.
    orbit->values.rotationSpeed = 0;
    // The start-up that puts it on the circle has to be over before it is pushed out to 3.
    w.frames(1);
    o->transform().localPosition = {3, 0, 0};
    w.advanceRealSeconds(1.0);
    EXPECT_NEAR(o->transform().localPosition.x, 2.5f, 0.02f);
    w.advanceRealSeconds(2.0);
    // One second would do for the remaining half unit. The exact 2 shows that it stops on the
    // circle and does not overshoot in the second that is left.
    EXPECT_EQ(o->transform().localPosition.x, 2);
}

TEST(Skills, ATeratomaSwallowsEnemyShots) {
    CastWorld w;
    w.AddPools(2, 1, false);
    GameObject* t = w.world.CreateObject("Teratoma");
    t->transform().localPosition = {0, 3, 0};
    t->AddComponent<CircleCollider>()->radius = 0.4f;
    t->AddComponent<Teratoma>();
    GameObject* bullet = w.pooler->GetPooledProjectile0();
    bullet->SetActive(true);
    bullet->transform().SetPosition({0, 3, 0});
    w.frames(2);
    // A pooled shot is hidden and not destroyed, so the pool can hand it out again.
    EXPECT_FALSE(bullet->activeSelf());
}

// --- The mother maggot and the rain -------------------------------------------------------------

TEST(Skills, TheMotherMaggotFeedsTheMaggotThroughEatAndClearsWhatItTouches) {
    CastWorld w;
    w.AddPools(2, 2, false);
    FakeRun run;
    GameObject* m = w.world.CreateObject("MotherMaggot");
    // Starts far from the things around x 5, so that they get their first frames before contact
    // begins.
    m->transform().localPosition = {20, 0, 0};
    m->AddComponent<CircleCollider>()->radius = 1;
    m->AddComponent<MotherMaggot>()->run = &run;
    Enemy* soldier = Soldier(w, {5, 0, 0});
    soldier->recoverHealthAmount = 33;
    ObjectRef soldierRef(&soldier->gameObject());
    GameObject* box = w.world.CreateObject("Box");
    box->tag = "Box";
    box->transform().localPosition = {5, 2, 0};
    box->AddComponent<CircleCollider>();
    GameObject* bullet = w.pooler->GetPooledProjectile0();
    bullet->SetActive(true);
    bullet->transform().SetPosition({5, -2, 0});
    GameObject* wire = w.world.CreateObject("Wire");
    wire->tag = "Hazard";
    wire->transform().localPosition = {5, 1, 0};
    wire->AddComponent<CircleCollider>();
    ObjectRef boxRef(box), wireRef(wire);
    w.frames(2);
    m->transform().localPosition = {5, 0, 0};
    // From (5, 0) a radius of 3 reaches the soldier at the centre, the wire 1 above, the box 2
    // above and the shot 2 below, all at once.
    m->GetComponent<CircleCollider>()->radius = 3;
    w.frames(2);
    // The whole list is compared, so the box and the wire must not arrive as food, and the soldier
    // must arrive once.
    EXPECT_EQ(run.eaten, std::vector<float>{33}) << "the soldier's health goes to the maggot";
    EXPECT_FALSE(soldierRef);
    EXPECT_EQ(run.boxes, 1);
    EXPECT_FALSE(boxRef);
    EXPECT_FALSE(wireRef);
    EXPECT_FALSE(bullet->activeSelf());
    // Called by hand to end the pass: the run is told once, and the object is hidden.
    m->GetComponent<MotherMaggot>()->DisableObject();
    EXPECT_EQ(run.passesEnded, 1);
    EXPECT_FALSE(m->activeSelf());
}

class Rain : public ::testing::TestWithParam<uint64_t> {};

TEST_P(Rain, DropsBetween24And71PiecesOverAboutSevenSeconds) {
    CastWorld w(GetParam());
    w.AddPools(2, 4, true);
    FakeRun run;
    auto* rain = w.world.CreateObject("Rain")->AddComponent<RainOfFlesh>();
    rain->run = &run;
    rain->values.startPos = {{0, 7}, {3, 7}};
    rain->values.dropPos = {{0, -1}, {3, -2}};
    rain->RainOfFleshStart();
    // Stops just short of 7 s. The pieces counted after this point show whether the rain ends on
    // time.
    w.advanceRealSeconds(6.9);
    const int early = rain->piecesDropped;
    w.advanceRealSeconds(1.5);
    EXPECT_GE(rain->piecesDropped, 24);
    EXPECT_LE(rain->piecesDropped, 71);
    EXPECT_LE(rain->piecesDropped - early, 3) << "the rain stops once its pauses pass 7 s";
    const int all = rain->piecesDropped;
    w.advanceRealSeconds(3);
    EXPECT_EQ(rain->piecesDropped, all) << "one rain, once";
}

// The rain is random, so the bounds are tried with three different seeds.
INSTANTIATE_TEST_SUITE_P(Seeds, Rain, ::testing::Values(1u, 2u, 3u));

TEST(Skills, ARainPieceFallsFasterWithAFasterScrollOntoItsDropPoint) {
    for (float speed : {8.0f, 16.0f}) {
        CastWorld w;
        w.AddPools(2, 40, true);
        FakeRun run;
        run.speed = speed;
        auto* rain = w.world.CreateObject("Rain")->AddComponent<RainOfFlesh>();
        rain->run = &run;
        // With one start and one drop point the path is fixed: straight down at x 2, from y 7 to y
        // -1.
        rain->values.startPos = {{2, 7}};
        rain->values.dropPos = {{2, -1}};
        rain->RainOfFleshStart();
        GameObject* piece = nullptr;
        // No frame has run since the start, so the active piece is the first one, dropped at once.
        // It may come from either pool, so both are searched.
        for (GameObject* o : w.pooler->smallMeatPooledObjects)
            if (o->activeSelf()) piece = o;
        for (GameObject* o : w.pooler->bigMeatPooledObjects)
            if (o->activeSelf()) piece = o;
        // For speed 8 this is 60 / 2.4 = 25 frames, for speed 16 it is 60 / 4.8 = 12.5, rounded to
        // 13.
        ASSERT_NE(piece, nullptr);
        // f grows by dt x speed x 0.3, so the fall takes 1 / (0.3 x speed) seconds.
        const int fallFrames = static_cast<int>(std::lround(60 / (0.3 * speed)));
        int landed = -1;
        // Runs up to twice the expected time, so a slow fall fails on its frame count. If the
        // piece never lands, landed stays -1 and fails as well.
        for (int f = 1; f <= 2 * fallFrames && landed < 0; ++f) {
            w.frames(1);
            if (piece->transform().position().y <= -1 + 1e-4f) {
                landed = f;
                EXPECT_NEAR(piece->transform().position().x, 2, 1e-4f);
            }
            // After 12 of 25 frames the piece has covered 0.48 of its 8 units and is near y 3.16,
            // which shows an even fall and not a late jump to the ground.
            if (f == fallFrames / 2) {
                EXPECT_NEAR(piece->transform().position().y, 3, 0.4f) << "half way at speed " << speed;
            }
        }
        EXPECT_NEAR(landed, fallFrames, 2) << "speed " << speed;
    }
}
