// The spawn schedule in a small world: windows chosen by distance, the start wait, the
// pause between windows, kinds that stop for good, spawn points, boxes and coin gaps.
// The run's distance is set by hand; the world scrolls at a fixed speed.
#include "cast_fixture.h"

#include "world/spawner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace engine;
using cast_test::CastWorld;

namespace {
// One appearance of a marked object. The kind is -1 for boxes, and the object pointer does not own
// its target, so it is good only while the world keeps that object.
struct Spawned {
    int kind, index;
    Vec3 at;
    double time;
    GameObject* object;
};

// Writes its log entry from Awake, so the recorded position is the spawn point only if the object
// has been placed before it wakes. The spawn point checks below depend on that order.
class SpawnMark : public Component {
public:
    SpawnMark(std::vector<Spawned>* log, int kind, int index) : log_(log), kind_(kind), index_(index) {}
    void Awake() override { log_->push_back({kind_, index_, transform().position(), world().time(), &gameObject()}); }

private:
    std::vector<Spawned>* log_;
    int kind_, index_;
};

// Template `index` of kind `kind`: an edible that notes where and when it appeared.
Prefab Mark(std::vector<Spawned>* log, int kind, int index) {
    // The lambda copies the log pointer and both numbers, so the prefab can be kept after this
    // call, but the vector behind the pointer must outlive every spawn.
    return {"mark", [=](World& w) {
        GameObject* o = w.CreateObject("Mark");
        o->AddComponent<Edible>()->moveSpeed = GameManager::playerMoveSpeed;
        o->AddComponent<SpawnMark>(log, kind, index);
        return o;
    }};
}

// A cast world with one spawner whose build is left open by the constructor, so kinds can be
// filled before the spawner wakes. Tests call Kind or EvenKind first, then Start, then advance
// time; changing gm->distance in between moves the run to another window.
struct SpawnWorld : CastWorld {
    explicit SpawnWorld(uint64_t seed = 1) : CastWorld(seed, false) {
        GameManager::playerMoveSpeed = 10;
        Debug::SetSink([this](std::string_view line) { logged.push_back({std::string(line), world.time()}); });
        world.BeginBuild();
        spawner = world.CreateObject("Spawner")->AddComponent<Spawner>();
        // Point i lies at x = 20 + i, so a spawn's x gives back the index of the point it used.
        // For example, x = 32 is point 12.
        for (int i = 0; i < 13; ++i) spawner->spawnRight.push_back({20.0f + static_cast<float>(i), static_cast<float>(i), 0});
        spawner->box = Mark(&boxes, -1, 0);
    }
    // Gives kind k marks for every template its windows draw, and its windows.
    void Kind(int k, std::vector<float> rates, std::vector<float> distances) {
        Spawner::Kind& kd = spawner->kinds[static_cast<size_t>(k)];
        for (int i = 0; i < Spawner::TemplatesNeeded(k); ++i) kd.templates.push_back(Mark(&spawned, k, i));
        // Window i uses rates[i] from distances[i] up to but not including distances[i + 1], so
        // distances needs one entry more than rates.
        kd.spawnRate = std::move(rates);
        kd.spawnDistance = std::move(distances);
    }
    // Windows 0, step, 2 step ... of one rate for kind k.
    void EvenKind(int k, float rate, float step) {
        int n = Spawner::Layout()[static_cast<size_t>(k)].windows;
        std::vector<float> d;
        // The loop includes n because n windows have n + 1 edges.
        for (int i = 0; i <= n; ++i) d.push_back(step * static_cast<float>(i));
        Kind(k, std::vector<float>(static_cast<size_t>(n), rate), d);
    }
    // Ends the build (the spawner wakes), lets it build its window tasks, starts spawning.
    void Start(float distance) {
        world.EndBuild();
        frames(1);
        // The distance has to be in place before spawning starts, since the first window is
        // already chosen within the StartSpawnObject call.
        gm->distance = distance;
        startedAt = world.time();
        spawner->StartSpawnObject();
    }
    // Times at which kind 0 chose a window, found by matching the spawner's log text. Rewording
    // that log line would empty this list although the schedule itself had not changed.
    std::vector<double> Selections() const {
        std::vector<double> t;
        for (auto& [line, at] : logged)
            if (line.find("normalEnemyspawn") != std::string::npos) t.push_back(at);
        return t;
    }
    std::vector<Spawned> Of(int k) const {
        std::vector<Spawned> out;
        for (const Spawned& s : spawned)
            if (s.kind == k) out.push_back(s);
        return out;
    }

    Spawner* spawner = nullptr;
    std::vector<Spawned> spawned, boxes;
    std::vector<std::pair<std::string, double>> logged;
    double startedAt = 0;
};

constexpr double kFrame = 1.0 / 60;
} // namespace

// A distance and the inclusive range of templates its window may draw. Distance 10, for example,
// is the end of window 0 and the start of window 1, so it must draw from templates 0 to 2 and not
// only template 0.
struct WindowCase {
    float distance;
    int lo, hi;  // template range of the window it must select
};

class WindowChoice : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowChoice, TheUpperThresholdBelongsToTheNextWindow) {
    const WindowCase& c = GetParam();
    SpawnWorld w;
    w.Kind(0, {5, 5, 5, 5, 5, 5, 5, 5}, {0, 10, 20, 30, 40, 50, 60, 70, 80});
    w.Start(c.distance);
    // The distance stays fixed while the time runs. Gaps average about half a second, so over a
    // hundred spawns are expected, enough for even the nine templates of the last window all to
    // turn up.
    w.advanceRealSeconds(60);
    ASSERT_GE(w.spawned.size(), 60u);
    std::set<int> drawn;
    for (const Spawned& s : w.spawned) {
        EXPECT_GE(s.index, c.lo) << "at " << c.distance;
        EXPECT_LE(s.index, c.hi) << "at " << c.distance;
        drawn.insert(s.index);
    }
    EXPECT_EQ(drawn.size(), static_cast<size_t>(c.hi - c.lo + 1)) << "both ends of the range come, at " << c.distance;
    // A gap of 5 x U(0.5, 1.5) units at 10 units a second, counted in steps of 0.1 s.
    double shortest = 1e9, longest = 0;
    for (size_t i = 1; i < w.spawned.size(); ++i) {
        double gap = w.spawned[i].time - w.spawned[i - 1].time;
        shortest = std::min(shortest, gap);
        longest = std::max(longest, gap);
    }
    // The drawn gap lies between 0.25 and 0.75 s and becomes 0.3 to 0.8 s in steps of 0.1 s. The
    // first two limits show that the draws spread over the range, the third that none exceeds it.
    EXPECT_LT(shortest, 0.35) << "at " << c.distance;
    EXPECT_GT(longest, 0.65) << "at " << c.distance;
    EXPECT_LT(longest, 0.85) << "at " << c.distance;
}

INSTANTIATE_TEST_SUITE_P(Thresholds, WindowChoice,
                         ::testing::Values(WindowCase{0, 0, 0}, WindowCase{9.99f, 0, 0}, WindowCase{10, 0, 2},
                                           WindowCase{19.99f, 0, 2}, WindowCase{20, 3, 7}, WindowCase{79.9f, 14, 22}),
                         [](const auto& info) {
                             // Test names may not contain a decimal point, so the distance is
                             // scaled to a whole number: 10 becomes At1000. Two cases must not end
                             // up with the same name.
                             std::string s = "At" + std::to_string(static_cast<int>(info.param.distance * 100));
                             return s;
                         });

TEST(SpawnSchedule, BelowItsFirstThresholdAKindPollsEveryHalfSecondThenWaitsAFullGap) {
    SpawnWorld w;
    w.Kind(0, {10, 10, 10, 10, 10, 10, 10, 10}, {100, 200, 300, 400, 500, 600, 700, 800, 900});
    w.Start(0);
    w.advanceRealSeconds(1.2);
    // The threshold is reached at 1.2 s, between the polls at 1.0 and 1.5 s. The checks at 1.45
    // and 1.55 s then enclose the poll that notices it.
    w.gm->distance = 100;
    w.advanceRealSeconds(0.25);
    EXPECT_TRUE(w.Selections().empty()) << "not before the next poll";
    w.advanceRealSeconds(0.1);
    ASSERT_EQ(w.Selections().size(), 1u);
    EXPECT_NEAR(w.Selections()[0] - w.startedAt, 1.5, 1.5 * kFrame) << "polls at 0, 0.5, 1.0, 1.5 s";
    EXPECT_TRUE(w.spawned.empty());
    w.advanceRealSeconds(2);
    ASSERT_FALSE(w.spawned.empty());
    // A gap of 10 x U(0.5, 1.5) units at 10 units a second: 0.5 to 1.5 s after the selection.
    EXPECT_GE(w.spawned[0].time - w.Selections()[0], 0.5 - kFrame);
    EXPECT_LE(w.spawned[0].time - w.Selections()[0], 1.5 + 2 * kFrame);
}

TEST(SpawnSchedule, AWaitBegunInsideAWindowSpawnsOnceMoreThenTheNextWindowComesASecondLater) {
    SpawnWorld w;
    // Window 0 has ten times the rate value of the others, so its wait is long enough for the
    // distance to leave the window while it runs.
    w.Kind(0, {50, 5, 5, 5, 5, 5, 5, 5}, {0, 50, 100, 150, 200, 250, 300, 350, 400});
    w.Start(20);
    ASSERT_EQ(w.Selections().size(), 1u);
    w.advanceRealSeconds(1);
    w.gm->distance = 60;  // window 1 now; window 0's wait (2.5 to 7.5 s) goes on
    // The old wait ends by 7.5 s and the next selection follows by 8.5 s, so 9 s in total covers
    // both.
    w.advanceRealSeconds(8);
    ASSERT_GE(w.spawned.size(), 1u);
    const Spawned& last = w.spawned[0];
    EXPECT_EQ(last.index, 0) << "window 0's spawn, after the window was left";
    ASSERT_GE(w.Selections().size(), 2u);
    EXPECT_NEAR(w.Selections()[1] - last.time, 1.0, 1.5 * kFrame);
    // Nothing may appear during the one second pause, so every spawn after the first has to come
    // after the second selection.
    for (size_t i = 1; i < w.spawned.size(); ++i) EXPECT_GE(w.spawned[i].time, w.Selections()[1]);
}

TEST(SpawnSchedule, PastItsLastThresholdAKindStopsForGood) {
    SpawnWorld w;
    w.Kind(0, {5, 5, 5, 5, 5, 5, 5, 5}, {0, 10, 20, 30, 40, 50, 60, 70, 80});
    w.Start(85);
    w.advanceRealSeconds(3);
    // Slot 0 is chosen, finds itself outside its window, and hands back once; slot 0 has
    // then run, so the second selection starts nothing and schedules nothing.
    EXPECT_EQ(w.Selections().size(), 2u);
    // Distance 5 lies inside window 0 again; a kind that has ended must not be revived by it.
    w.gm->distance = 5;
    w.advanceRealSeconds(10);
    EXPECT_EQ(w.Selections().size(), 2u);
    EXPECT_TRUE(w.spawned.empty());
}

TEST(SpawnSchedule, SpikeBallsEndAtTheirFifthThresholdAfterOneLastSpawn) {
    SpawnWorld w;
    const int spike = 8;
    // Five windows need six edges; 50 is the last edge and belongs to no window.
    w.Kind(spike, {5, 5, 5, 5, 5}, {0, 10, 20, 30, 40, 50});
    w.Start(45);  // the last window
    // A gap takes at most about 0.8 s here, so two spawns fit into 2 s.
    w.advanceRealSeconds(2);
    ASSERT_GE(w.spawned.size(), 2u);
    w.gm->distance = 50;
    // No frame runs between the change of distance and this count, so the one extra spawn below
    // can only come from the wait already under way.
    const size_t before = w.spawned.size();
    w.advanceRealSeconds(10);
    EXPECT_EQ(w.spawned.size(), before + 1) << "the wait under way still ends in a spawn, then nothing";
}

TEST(SpawnSchedule, EachKindUsesItsOwnSpawnPointsAndMarksWhatItSpawned) {
    SpawnWorld w;
    // With thresholds 1000 apart, each kind stays in window 0 throughout. A rate of 2 gives gaps
    // of 0.1 to 0.3 s, so 20 s bring enough spawns to reach every permitted point.
    for (int k = 0; k < Spawner::kKinds; ++k) w.EvenKind(k, 2, 1000);
    w.Start(10);
    w.advanceRealSeconds(20);
    const std::set<int> soldiers{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The position in this list is the kind's index, so it has to follow the order of
    // Spawner::Layout(). Kind 6, for instance, has point 12 as its only one.
    const std::vector<std::set<int>> expected{soldiers, soldiers, soldiers, soldiers, {2, 3, 4, 5, 6, 7, 8},
                                              {2, 3, 4, 5, 6, 7, 8}, {12}, {1, 2, 3, 4, 5, 6, 7, 8, 9},
                                              {2, 3, 4, 5, 6, 7}};
    for (int k = 0; k < Spawner::kKinds; ++k) {
        std::set<int> used;
        for (const Spawned& s : w.Of(k)) {
            // Adding 0.5 before the cast rounds to the nearest point, so a small float error in x
            // cannot drop the index by one.
            used.insert(static_cast<int>(s.at.x - 20 + 0.5f));
            EXPECT_EQ(s.object->GetComponent<Edible>()->statKind, Spawner::Layout()[static_cast<size_t>(k)].name);
        }
        EXPECT_EQ(used, expected[static_cast<size_t>(k)]) << Spawner::Layout()[static_cast<size_t>(k)].name;
        EXPECT_EQ(w.spawner->kinds[static_cast<size_t>(k)].spawned, static_cast<int>(w.Of(k).size()));
    }
}

TEST(SpawnSchedule, ABoxComesInHalfTheRunsOnlyAfterTheGuidedRunAndOnlyWhileNoneWasFound) {
    int runsWithBox = 0;
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        SpawnWorld w(seed);
        w.data->tutorial[0] = true;
        // With the probability at 1 an attempt does not fail by chance, so a run without a box
        // comes from the separate draw that allows boxes in half the runs.
        w.spawner->boxSpawnProbability = 1;
        w.Start(0);
        // The first attempt is due at 34 x 0.3 = 10.2 s, and the checks at 10.1 and 10.3 s lie on
        // either side of it.
        w.advanceRealSeconds(10.1);
        EXPECT_TRUE(w.boxes.empty()) << "the first attempt comes after 34 steps of 0.3 s";
        w.advanceRealSeconds(0.2);
        ASSERT_LE(w.boxes.size(), 1u);
        if (w.boxes.empty()) continue;
        ++runsWithBox;
        int point = static_cast<int>(w.boxes[0].at.x - 20 + 0.5f);
        EXPECT_GE(point, 0);
        EXPECT_LE(point, 10);
        // The box here is only a mark that nobody eats, so the count is set by hand to stand for a
        // find.
        w.gm->getBoxNumber = 1;  // the maggot took it
        w.advanceRealSeconds(30);
        EXPECT_EQ(w.boxes.size(), 1u) << "no second box in a run that found one";
    }
    // Eight of the 16 runs are expected to have a box, and 4 to 12 are accepted. The seeds are
    // fixed, so the count does not vary from one test run to the next.
    EXPECT_GT(runsWithBox, 3);
    EXPECT_LT(runsWithBox, 13);

    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SpawnWorld w(seed);
        w.data->tutorial[0] = false;  // the guided first run
        w.spawner->boxSpawnProbability = 1;
        w.Start(0);
        w.advanceRealSeconds(25);
        EXPECT_TRUE(w.boxes.empty());
    }
}

namespace {
// Notes each showing of a pooled coin. It uses OnEnable where SpawnMark uses Awake, because a
// pooled copy wakes once but is enabled again for every reuse.
class CoinMark : public Component {
public:
    explicit CoinMark(std::vector<std::pair<double, float>>* log, std::vector<int>* points)
        : log_(log), points_(points) {}
    // Counted from the first time the pool put it away: the pool's own filling is no coin.
    void OnEnable() override {
        if (!stocked_) return;
        // Scale and position are read at the moment of enabling, so both must be set on the coin
        // before it is activated.
        log_->push_back({world().time(), transform().localScale.x});
        points_->push_back(static_cast<int>(transform().position().x - 20 + 0.5f));
    }
    void OnDisable() override { stocked_ = true; }

private:
    std::vector<std::pair<double, float>>* log_;
    std::vector<int>* points_;
    bool stocked_ = false;
};

// Gaps between coins in scrolled units, with the world at 1 unit a second.
std::vector<double> CoinGaps(float goldDropRate, bool goldItem, std::vector<float>* scales = nullptr,
                             std::vector<int>* points = nullptr) {
    SpawnWorld w;
    // This must follow the SpawnWorld constructor, which sets the speed to 10. At speed 1, seconds
    // and scrolled units are the same number, so time differences can serve directly as gaps.
    GameManager::playerMoveSpeed = 1;
    std::vector<std::pair<double, float>> shown;
    std::vector<int> at;
    auto* pool = w.world.CreateObject("ObjectPooler")->AddComponent<ObjectPooler>();
    pool->coin = {"coin", [&shown, &at](World& wd) {
        GameObject* o = wd.CreateObject("Coin");
        o->AddComponent<Edible>()->isObjectPool = true;
        o->AddComponent<CoinMark>(&shown, &at);
        return o;
    }};
    // Two copies are far fewer than the 300 coins collected, so nearly all of them are reused
    // ones.
    pool->coinPooledAmount = 2;
    pool->projectile0PooledAmount = pool->projectile1PooledAmount = 0;
    pool->smallMeatPooledAmount = pool->bigMeatPooledAmount = 0;
    w.gm->multipleIncreaseGoldDropRate = goldDropRate;
    w.gm->consumableItemActivate[1] = goldItem;
    w.Start(0);
    std::vector<double> gaps;
    double last = w.startedAt;
    size_t seen = 0;
    while (gaps.size() < 300) {
        w.frames(1);
        // The index seen carries over between frames, so each showing is counted once, even if
        // several fall into one frame.
        for (; seen < shown.size(); ++seen) {
            gaps.push_back(shown[seen].first - last);
            last = shown[seen].first;
            if (scales) scales->push_back(shown[seen].second);
        }
        // Every coin goes back at once, so the two copies are reused all along.
        for (GameObject* c : pool->coinPooledObjects) c->SetActive(false);
    }
    if (points) *points = at;
    return gaps;
}

// Divides by the size, so the list must not be empty; CoinGaps returns at least 300 gaps.
double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return s / static_cast<double>(v.size());
}
} // namespace

TEST(GoldCoins, TheGapIsCoinDropTimeTimesUniformAndTheGoldDropBonusShortensIt) {
    const double step = 0.05;  // one poll of the gold task at 1 unit a second
    std::vector<double> plain = CoinGaps(0, false);
    std::vector<double> bonus = CoinGaps(1, false);
    EXPECT_GE(*std::min_element(plain.begin(), plain.end()), 0.1 * 2 - 1e-6);
    EXPECT_LE(*std::max_element(plain.begin(), plain.end()), 1.9 * 2 + step + 1e-6);
    // The longest gap with the bonus is 0.53 x 3.8 + 0.05, about 2.06 units. A plain gap above
    // that shows the bonus really narrows the range.
    EXPECT_GT(*std::max_element(plain.begin(), plain.end()), 0.53 * 1.9 * 2 + step) << "the plain range is wider";
    EXPECT_LE(*std::max_element(bonus.begin(), bonus.end()), 0.53 * 1.9 * 2 + step + 1e-6);
    // A gap ends at the first poll after the drawn length, which adds half a step on average. The
    // tolerance is about two and a half times the spread expected of a mean over 300 draws.
    EXPECT_NEAR(Mean(plain), 2.0 + step / 2, 0.15);
    EXPECT_NEAR(Mean(bonus), 0.53 * 2.0 + step / 2, 0.09);
}

TEST(GoldCoins, WithTheGoldItemEveryCoinReusedOrNotIsShownLargerAndNoneAtTheHighPoints) {
    std::vector<float> scales;
    std::vector<int> points;
    CoinGaps(0, true, &scales, &points);
    ASSERT_FALSE(scales.empty());
    // A reused coin must have its scale set, not multiplied again: a second factor of 1.5 would
    // show as 2.25.
    for (float s : scales) EXPECT_FLOAT_EQ(s, 1.5f);
    std::set<int> used(points.begin(), points.end());
    EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "coins keep to the ground points";
}
