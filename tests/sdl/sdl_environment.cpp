// Every SDL test runs on SDL's dummy video and audio drivers, display or not.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class DummyDrivers : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_Init(0);
    }
    void TearDown() override { SDL_Quit(); }
};

[[maybe_unused]] ::testing::Environment* const g_env = ::testing::AddGlobalTestEnvironment(new DummyDrivers);

} // namespace
