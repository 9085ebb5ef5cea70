// quorvelle: picks a platform and runs the game loop.
#include "app/options.h"
#include "engine/engine.h"
#include "platform/common/save_dir.h"
#include "platform/headless/headless_loop.h"

#include <cstdio>
#include <iostream>

int main(int argc, char** argv) {
    int code = 0;
    auto options = app::ParseOptions(argc, argv, code);
    if (!options) return code;

    engine::World world(options->seed);
    platform::HeadlessLoop loop(world);
    world.BuildScene();
    double seconds = options->maxSeconds > 0 ? options->maxSeconds : 1.0;
    loop.RunUntilQuit(seconds);
    std::printf("quorvelle: ran %llu frames (%.1f s)\n", static_cast<unsigned long long>(world.frameCount()),
                loop.realSeconds);
    return 0;
}
