// Worlds on different threads, as the balance report's workers could run them: each thread
// has its own current world, and two worlds with one seed play the same on any thread.
#include "engine/engine.h"
#include "support/headless_world.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace engine;

namespace {
// A few hundred frames of tasks, delayed calls and random draws through the free helpers,
// which reach the world through World::current().
class Drifter : public Component {
public:
    std::vector<float> seen;
    void Start() override { StartTask(Walk()); }
    Task Walk() {
        for (int i = 0; i < 50; ++i) {
            seen.push_back(Random::Range(0.0f, 1.0f));
            Vec3 p = transform().position();
            transform().SetPosition({p.x + Random::Range(-1.0f, 1.0f), p.y, 0});
            co_await Wait(Random::Range(0.01f, 0.1f));
        }
    }
};

std::vector<float> Play(uint64_t seed) {
    testing_support::HeadlessWorld w(seed);
    Drifter* d = w.world.CreateObject("Drifter")->AddComponent<Drifter>();
    w.frames(400);
    return d->seen;
}
} // namespace

TEST(WorldPerThread, EachThreadHasItsOwnCurrentWorld) {
    World main(1);
    World* seenOnOther = &main;
    std::thread t([&] {
        seenOnOther = World::current();
        World other(2);
        EXPECT_EQ(World::current(), &other);
    });
    t.join();
    EXPECT_EQ(seenOnOther, nullptr) << "a new thread starts with no current world";
    EXPECT_EQ(World::current(), &main) << "the other thread's world did not become this one's";
}

TEST(WorldPerThread, WorldsOnFourThreadsPlayAsTheyDoAlone) {
    const std::vector<float> alone = Play(7), other = Play(8);
    ASSERT_EQ(alone.size(), 50u);
    ASSERT_NE(alone, other);
    std::vector<std::vector<float>> got(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) threads.emplace_back([&, i] { got[i] = Play(i % 2 ? 8 : 7); });
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], i % 2 ? other : alone) << "thread " << i;
}
