#pragma once
// Fonts of the interface: a fallback chain per face, found through fontconfig.
//
// - FontFace::Default: DejaVu Sans (Latin, Romanian), then Noto Sans CJK KR (Hangul).
//   FontFace::Chinese: Noto Sans CJK SC, then DejaVu Sans. Bold weights where installed.
// - A family that is not installed is logged once and replaced by fontconfig's best match;
//   a chain entry that resolves to a font already in the chain is dropped. With no font at
//   all, texts are not drawn (one log line), nothing fails.
// - SDL_ttf has no fallback: a line is split into runs by the first font of the chain that
//   has each character (a space stays with the run it is in), and the runs share one
//   baseline. A character no font has is drawn by the first font (its missing-glyph box).
// - The library is one per process and opens fonts lazily, keeping them open.
#include "engine/ui.h"

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

struct _TTF_Font;

namespace platform {

// True when every character of `utf8` (line breaks aside) has a glyph in the face's chain.
// The characters that have none are appended to `missing` (UTF-8) when it is given.
bool FontChainCovers(engine::FontFace face, std::string_view utf8, std::string* missing = nullptr);

struct FontSource {
    std::string family;  // the family asked for
    std::string file;
    int index = 0;       // face in a collection (.ttc)
};

struct TextRun {
    size_t font = 0;      // index in the face's chain
    std::string utf8;
};

std::u32string DecodeUtf8(std::string_view utf8);  // invalid bytes read as U+FFFD
void AppendUtf8(std::string& out, char32_t c);

class FontLibrary {
public:
    static FontLibrary& Instance();
    ~FontLibrary();

    // The resolved chain of a face; empty when no font is installed.
    const std::vector<FontSource>& Chain(engine::FontFace face);
    // The chain's font `index` at `pixelSize` px per em; null when it cannot be opened.
    _TTF_Font* Font(engine::FontFace face, size_t index, int pixelSize);
    // The size a font is opened at for `pixelSize`: one font object per file, index and
    // opened size, so two pixel sizes with different opened sizes never share one.
    static int OpenedSize(int pixelSize);
    // The first font of the chain with a glyph for `c`; npos when none has one.
    size_t FontFor(engine::FontFace face, char32_t c);
    // One line (no line breaks) as runs of one font each.
    std::vector<TextRun> SplitRuns(engine::FontFace face, std::u32string_view line);
    // Closes every font, forgets the chains and lets fontconfig go (measuring a cold start;
    // also what the library does at exit).
    void Clear();

private:
    FontLibrary() = default;
    std::vector<FontSource> Resolve(engine::FontFace face);
    std::map<engine::FontFace, std::vector<FontSource>> chains_;
    std::map<std::tuple<std::string, int, int>, _TTF_Font*> open_;
    std::map<std::pair<engine::FontFace, char32_t>, size_t> coverage_;
    bool ttfReady_ = false;
    bool fontconfig_ = false;
};

} // namespace platform
