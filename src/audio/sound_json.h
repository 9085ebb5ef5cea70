#pragma once
// Reads one sound file (assets/sounds/*.json) into clip and track descriptions.
//
// - Never throws and never stops at the first problem: every unknown key, wrong type and
//   out-of-range value adds one line to `errors`, naming the file, the JSON path, the value
//   and the rule, e.g. `effects.json: clips.pistol[1].layers[0].freq: -3 must be in
//   [1, 48000]`.
// - What parsed cleanly is still returned; the caller decides whether a file with errors
//   counts (the clip library drops it whole).
// - The format is described in assets/sounds/README.md.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/music.h"
#include "audio/synth.h"

namespace audio {

struct SoundFile {
    // Name and variants (one or more) of each clip, in file order.
    std::vector<std::pair<std::string, std::vector<ClipDesc>>> clips;
    std::vector<std::pair<std::string, TrackDesc>> tracks;
};

SoundFile ParseSoundFile(std::string_view text, std::string_view fileName,
                         std::vector<std::string>& errors);

}  // namespace audio
