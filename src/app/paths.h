#pragma once
// Where the game finds its assets: beside an installed binary (../share/quorvelle/assets),
// else the source tree it was built from.
#include <string>

namespace app {

struct Paths {
    std::string assets;  // sprites/, sounds/, data/
    std::string data;    // content files (--data-dir overrides)
};

Paths ResolvePaths(const char* argv0, const std::string& dataDirOverride);

} // namespace app
