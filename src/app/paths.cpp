/*
 * Derives the asset folder from the running binary's own location, falling back to a path fixed at
 * build time.
 */
#include "app/paths.h"

#include <filesystem>
#include <system_error>

namespace app {

Paths ResolvePaths(const char* argv0, const std::string& dataDirOverride) {
    namespace fs = std::filesystem;
    Paths p;
    std::error_code ec;
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (ec && argv0) exe = fs::absolute(argv0, ec);
    // /opt/g/bin/quorvelle leads to /opt/g/share/quorvelle/assets: one step up drops the file
    // name, the second drops bin.
    fs::path installed = exe.parent_path().parent_path() / "share" / "quorvelle" / "assets";
    p.assets = fs::is_directory(installed / "data", ec) ? installed.string() : std::string(QUORVELLE_ASSETS);
    p.data = dataDirOverride.empty() ? p.assets + "/data" : dataDirOverride;
    return p;
}

} // namespace app
