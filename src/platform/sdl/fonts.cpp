/*
 * Finds installed bold fonts for a face and decides which of them draws each character. Fontconfig
 * turns a face into an ordered chain of font files, SDL_ttf opens them by size, and SplitRuns cuts
 * a line into UTF-8 runs by the first font of the chain that has each character. Chains, open
 * fonts and coverage answers are cached in one shared FontLibrary until Clear, so even a lookup
 * may write to it.
 */
#include "platform/sdl/fonts.h"

#include "engine/log.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

struct Wanted { const char* family; int index; };

// The order is the priority: a later family serves only characters the earlier ones lack.
std::vector<Wanted> WantedChain(engine::FontFace face) {
    // The .ttc of fonts-noto-cjk holds JP, KR, SC, TC, HK at faces 0..4; fontconfig reports
    // the face, the indexes here are what it is expected to find.
    if (face == engine::FontFace::Chinese) return {{"Noto Sans CJK SC", 2}, {"DejaVu Sans", 0}};
    return {{"DejaVu Sans", 0}, {"Noto Sans CJK KR", 1}};
}

// Goes through unsigned char because tolower is undefined for negative values, which bytes of
// non-ASCII names can be.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// fontconfig's best match for a family in bold; false when it has nothing at all.
bool Match(const char* family, FontSource& out, bool& exact) {
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch, which expects a pattern with the
    // configuration's rules and the defaults filled in.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* m = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!m) return false;
    FcChar8* file = nullptr;
    int index = 0;
    // The string belongs to the matched pattern, so it is copied into `out` before that pattern is
    // destroyed.
    bool ok = FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        FcPatternGetInteger(m, FC_INDEX, 0, &index);
        out.family = family;
        out.file = reinterpret_cast<const char*>(file);
        out.index = index;
        exact = false;
        FcChar8* fam = nullptr;
        // Fontconfig answers with its nearest font when the family is missing, so only the names
        // tell a real hit from a substitute. A font may carry several names, and one equal name is
        // enough.
        for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
            if (Lower(reinterpret_cast<const char*>(fam)) == Lower(family)) exact = true;
    }
    FcPatternDestroy(m);
    return ok;
}

} // namespace

// A malformed sequence gives one U+FFFD and moves on by a single byte, so a good character right
// after it survives: C3 41 decodes to U+FFFD and then 'A'.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        // The lead byte's payload bits come first and each continuation byte adds six: E2 82 AC
        // goes 0x2, 0x82, 0x20AC.
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1f) : len == 3 ? (b & 0x0f) : (b & 0x07);
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cb >> 6) != 2) ok = false;
            c = (c << 6) | (cb & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (ok && ((len == 2 && c < 0x80) || (len == 3 && c < 0x800) || (len == 4 && c < 0x10000) ||
                   (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff))
            ok = false;
        out.push_back(ok ? c : U'\uFFFD');
        i += ok ? static_cast<size_t>(len) : 1;
    }
    return out;
}

// The reverse of DecodeUtf8 for a valid character; the value is not checked here. U+00E9 becomes
// C3 (0xc0 | 3) and A9 (0x80 | 0x29).
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

FontLibrary& FontLibrary::Instance() {
    static FontLibrary lib;
    return lib;
}

FontLibrary::~FontLibrary() { Clear(); }

// Font pointers and chain references handed out earlier are dead after this. The next lookup
// resolves and opens afresh.
void FontLibrary::Clear() {
    // Fonts outlive nothing of SDL_ttf: closing after TTF_Quit would touch a freed library.
    if (TTF_WasInit())
        for (auto& [key, font] : open_)
            if (font) TTF_CloseFont(font);
    open_.clear();
    chains_.clear();
    coverage_.clear();
    // The game is fontconfig's only user; without FcFini it keeps a few blocks unreachable.
    if (fontconfig_) FcFini();
    fontconfig_ = false;
}

std::vector<FontSource> FontLibrary::Resolve(engine::FontFace face) {
    std::vector<FontSource> chain;
    if (!fontconfig_) fontconfig_ = FcInit();
    if (!fontconfig_) engine::Debug::LogAlways("fonts: fontconfig does not start");
    for (const Wanted& w : WantedChain(face)) {
        if (!fontconfig_) break;
        FontSource src;
        bool exact = false;
        // A family without a match leaves no gap, so a chain index counts the fonts found, not the
        // families wanted.
        if (!Match(w.family, src, exact)) {
            engine::Debug::LogAlways(std::string("fonts: fontconfig finds no font for '") + w.family + "'");
            continue;
        }
        if (!exact)
            engine::Debug::LogAlways(std::string("fonts: '") + w.family + "' is not installed; using " + src.file +
                                     " instead (install fonts-dejavu-core and fonts-noto-cjk)");
        // Two missing families can end at the same substitute; keeping it twice would only repeat
        // the same coverage test.
        bool dup = std::any_of(chain.begin(), chain.end(),
                               [&](const FontSource& f) { return f.file == src.file && f.index == src.index; });
        if (!dup) chain.push_back(std::move(src));
    }
    if (chain.empty()) engine::Debug::LogAlways("fonts: no font found at all; texts will not be drawn");
    return chain;
}

// Resolved on first use. An empty chain is stored as well, so a failed search is logged once and
// not for each character.
const std::vector<FontSource>& FontLibrary::Chain(engine::FontFace face) {
    auto it = chains_.find(face);
    if (it == chains_.end()) it = chains_.emplace(face, Resolve(face)).first;
    return it->second;
}

// The library keeps ownership, so callers must not close the font. Null means the index is past
// the chain, SDL_ttf did not start or the file did not open.
TTF_Font* FontLibrary::Font(engine::FontFace face, size_t index, int pixelSize) {
    const auto& chain = Chain(face);
    if (index >= chain.size()) return nullptr;
    if (!ttfReady_) {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            engine::Debug::LogAlways(std::string("fonts: SDL_ttf does not start: ") + TTF_GetError());
            return nullptr;
        }
        ttfReady_ = true;
    }
    // Clamped before the key is made, so sizes 1024 and 2000 share one open font.
    pixelSize = OpenedSize(pixelSize);
    const FontSource& src = chain[index];
    // Keyed by file and not by face, so a font that stands in both chains is opened once per size.
    auto key = std::make_tuple(src.file, src.index, pixelSize);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(src.file.c_str(), pixelSize, src.index);
    if (!f) engine::Debug::LogAlways("fonts: cannot open " + src.file + ": " + TTF_GetError());
    // A failed open is stored as null, so it is neither tried nor logged again before Clear.
    open_.emplace(key, f);
    return f;
}

int FontLibrary::OpenedSize(int pixelSize) { return std::clamp(pixelSize, 1, 1024); }

// Gives an index into the face's chain, or npos when no font there has the character. Both answers
// are cached, and a font that does not open is passed over.
size_t FontLibrary::FontFor(engine::FontFace face, char32_t c) {
    auto key = std::make_pair(face, c);
    auto it = coverage_.find(key);
    if (it != coverage_.end()) return it->second;
    size_t found = std::string::npos;
    const size_t n = Chain(face).size();
    for (size_t i = 0; i < n && found == std::string::npos; ++i) {
        // Coverage does not depend on the size; any open size of the font answers.
        TTF_Font* f = Font(face, i, 32);
        if (f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(c))) found = i;
    }
    coverage_.emplace(key, found);
    return found;
}

// The runs joined in order give back the whole line, and neighbouring runs always differ in font.
std::vector<TextRun> FontLibrary::SplitRuns(engine::FontFace face, std::u32string_view line) {
    std::vector<TextRun> runs;
    for (char32_t c : line) {
        size_t f = FontFor(face, c);
        // A character no font has goes to the first font, so it still lands in a run instead of
        // vanishing from the text.
        if (f == std::string::npos) f = 0;
        // Only spaces join the run before them. A comma the first font has, coming after Korean
        // text, still starts a new run, and a space at the start of a line takes its own font.
        if (!runs.empty() && runs.back().font != f && (c == U' ' || c == U'\u00A0')) {
            // A space between two words of another script stays in their run, so a Korean
            // sentence is one run and not three.
            TTF_Font* current = Font(face, runs.back().font, 32);
            if (current && TTF_GlyphIsProvided32(current, static_cast<Uint32>(c))) f = runs.back().font;
        }
        if (runs.empty() || runs.back().font != f) runs.push_back({f, {}});
        AppendUtf8(runs.back().utf8, c);
    }
    return runs;
}

// Goes on after the first gap so that `missing` receives each uncovered character, repeats
// included, after whatever it already held.
bool FontChainCovers(engine::FontFace face, std::string_view utf8, std::string* missing) {
    FontLibrary& lib = FontLibrary::Instance();
    bool all = true;
    for (char32_t c : DecodeUtf8(utf8)) {
        // Line breaks and tabs are skipped, so a font without glyphs for them does not count as a
        // gap.
        if (c == U'\n' || c == U'\r' || c == U'\t') continue;
        if (lib.FontFor(face, c) == std::string::npos) {
            all = false;
            if (missing) AppendUtf8(*missing, c);
        }
    }
    return all;
}

} // namespace platform
