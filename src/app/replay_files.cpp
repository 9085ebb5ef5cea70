/*
 * Fingerprints the content folder, and reads and writes replay files. LoadReplay expects the hash
 * that ContentHash gives for the current folder and compares it with the one stored in the replay.
 * Loading and saving both report trouble through a one-line error text, which they leave untouched
 * on success.
 */
#include "app/replay_files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace app {

namespace fs = std::filesystem;

uint64_t ContentHash(const std::string& dataDir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dataDir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // The order of a directory listing is unspecified, so the paths are sorted to hash the files
    // in one fixed order.
    std::sort(files.begin(), files.end());
    uint64_t h = platform::Fnv1a("content", 7);
    for (const fs::path& f : files) {
        const std::string name = f.filename().string();
        // The size plus one takes in the name's closing null, which marks where the name ends and
        // the file's bytes begin.
        h = platform::Fnv1a(name.data(), name.size() + 1, h);
        std::ifstream in(f, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        h = platform::Fnv1a(bytes.data(), bytes.size(), h);
    }
    return h;
}

std::optional<platform::Replay> LoadReplay(const std::string& file, uint64_t contentHash, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the replay " + file;
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto r = platform::Replay::Decode(bytes, why);
    if (!r) {
        error = file + ": " + why;
        return std::nullopt;
    }
    // The version is tested before the content hash, so a replay that differs in both is reported
    // as one from another build.
    if (r->simulationVersion != kSimulationVersion) {
        error = file + " was recorded by another build of the game (simulation " + std::to_string(r->simulationVersion) +
                ", this one is " + std::to_string(kSimulationVersion) + "); it cannot be played back";
        return std::nullopt;
    }
    if (r->contentHash != contentHash) {
        std::ostringstream o;
        o << file << " was recorded with other content files (hash " << std::hex << r->contentHash << ", these are "
          << contentHash << "); it cannot be played back";
        error = o.str();
        return std::nullopt;
    }
    return r;
}

bool SaveReplay(const std::string& file, const platform::Replay& r, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const std::string bytes = r.Encode();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so a full disk shows up in the test below and not after true was
    // returned.
    out.close();
    if (!out) {
        error = "cannot write the replay to " + file;
        return false;
    }
    return true;
}

} // namespace app
