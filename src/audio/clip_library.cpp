/*
 * Turns a folder of sound descriptions into rendered clips held in memory and found by name and
 * variant. LoadDir hands the files one by one to AddFile, which parses, checks names and only then
 * renders, so a bad file adds nothing while the others still load. clips_ and origin_ are filled
 * together under the same names; origin_ lets a clash name the file that came first. Problems are
 * gathered as text in `errors`, and loading goes on past them.
 */
#include "audio/clip_library.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "audio/music.h"
#include "audio/sound_json.h"

namespace audio {

ClipLibrary ClipLibrary::LoadDir(const std::filesystem::path& dir, std::vector<std::string>& errors,
                                 int sampleRate) {
    ClipLibrary lib(sampleRate);
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    }
    if (ec) {
        errors.push_back(dir.string() + ": cannot list the sound folder: " + ec.message());
        return lib;
    }
    if (files.empty()) errors.push_back(dir.string() + ": no sound files (*.json) found");
    // The order decides who wins a name clash: the file that sorts first keeps the name, and the
    // later one is refused whole.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        if (in.is_open()) text << in.rdbuf();
        if (!in.is_open() || in.bad()) {
            errors.push_back(path.filename().string() + ": cannot be read");
            continue;
        }
        lib.AddFile(text.str(), path.filename().string(), errors);
    }
    return lib;
}

bool ClipLibrary::AddFile(std::string_view text, std::string_view fileName,
                          std::vector<std::string>& errors) {
    // `errors` may already hold reports from other files, so failure is judged by whether the list
    // grew during this call.
    const std::size_t before = errors.size();
    const SoundFile file = ParseSoundFile(text, fileName, errors);
    std::set<std::string, std::less<>> names;
    const auto claim = [&](const std::string& name) {
        if (const auto it = origin_.find(name); it != origin_.end()) {
            errors.push_back(std::string(fileName) + ": " + name + ": the name is already used by " +
                             it->second);
        } else if (!names.insert(name).second) {
            errors.push_back(std::string(fileName) + ": " + name +
                             ": the name is used twice in this file (a clip and a track)");
        }
    };
    // All names are claimed before anything is rendered, so a clash in the last one leaves the
    // library unchanged.
    for (const auto& [name, variants] : file.clips) claim(name);
    for (const auto& [name, track] : file.tracks) claim(name);
    if (errors.size() != before) return false;

    for (const auto& [name, variants] : file.clips) {
        std::vector<RenderedClip> out;
        // A variant's number is its place in the vector, which is what lets Find index by it.
        for (std::size_t i = 0; i < variants.size(); ++i)
            out.push_back({name, i, RenderClip(variants[i], sampleRate_), sampleRate_, variants[i].loop});
        clips_[name] = std::move(out);
        origin_[name] = std::string(fileName);
    }
    for (const auto& [name, track] : file.tracks) {
        std::vector<RenderedClip> out;
        // A track has the single variant 0 and is always marked as looping.
        out.push_back({name, 0, RenderTrack(track, sampleRate_), sampleRate_, true});
        clips_[name] = std::move(out);
        origin_[name] = std::string(fileName);
    }
    return true;
}

// An unknown name and a variant past the end both give null. The result points into the library's
// own storage, so it must not outlive the library.
const RenderedClip* ClipLibrary::Find(std::string_view name, std::size_t variant) const {
    const auto it = clips_.find(name);
    if (it == clips_.end() || variant >= it->second.size()) return nullptr;
    return &it->second[variant];
}

// Splits at the last underscore: "pistol_2" looks up variant 2 of "pistol", while "click" is
// looked up whole.
const RenderedClip* ClipLibrary::FindKey(std::string_view key) const {
    const std::size_t underscore = key.rfind('_');
    if (underscore == std::string_view::npos) return Find(key);
    const std::string_view digits = key.substr(underscore + 1);
    // A tail that is not one or two digits gives null, so "big_door" is not found by this route
    // even if a clip has that name. The limit also keeps the number within what stoi can take.
    if (digits.empty() || digits.size() > 2 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return nullptr;
    return Find(key.substr(0, underscore), static_cast<std::size_t>(std::stoi(std::string(digits))));
}

// FindKey undoes this for variants 0 to 99.
std::string ClipLibrary::Key(const RenderedClip& clip, bool hasVariants) {
    return hasVariants ? clip.name + "_" + std::to_string(clip.variant) : clip.name;
}

std::span<const RenderedClip> ClipLibrary::Variants(std::string_view name) const {
    const auto it = clips_.find(name);
    if (it == clips_.end()) return {};
    return it->second;
}

void ClipLibrary::CheckRequired(std::span<const ClipRequirement> required,
                                std::vector<std::string>& errors) const {
    for (const ClipRequirement& r : required) {
        const auto variants = Variants(r.name);
        // A name the library lacks has an empty span and counts as 0 variants, so with a minimum
        // of 1 it is reported here.
        if (variants.size() < r.minVariants) {
            errors.push_back(std::string("sounds: ") + r.name + ": has " + std::to_string(variants.size()) +
                             " variant(s); the game needs at least " + std::to_string(r.minVariants));
        } else if (variants.front().loop != r.loop) {
            errors.push_back(std::string("sounds: ") + r.name + ": must " + (r.loop ? "" : "not ") +
                             "loop");
        }
    }
}

}  // namespace audio
