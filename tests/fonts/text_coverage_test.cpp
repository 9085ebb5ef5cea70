// Every text the game can show has a glyph for each of its characters in the font chain it
// is drawn with: the texts of the content files and every quoted text of the game's code.
// Chinese texts are drawn with the Chinese chain (the code switches to it first); all others
// with the default chain. The cedilla letters ş ţ Ţ and the comma-below ș ț are both used
// as written, so both must be covered.
#include "platform/sdl/fonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// String literals with at least one non-ASCII byte (the only ones a font can miss).
std::vector<std::string> NonAsciiLiterals(const std::string& text) {
    std::vector<std::string> out;
    static const std::regex lit(R"re("((?:[^"\\\n]|\\.)*)")re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), lit); it != std::sregex_iterator(); ++it) {
        std::string s = (*it)[1].str();
        for (unsigned char c : s)
            if (c >= 0x80) { out.push_back(s); break; }
    }
    return out;
}

bool HasHan(const std::string& utf8) {
    // U+4E00..U+9FFF start with 0xE4..0xE9 in UTF-8.
    for (unsigned char c : utf8)
        if (c >= 0xE4 && c <= 0xE9) return true;
    return false;
}

bool HasHangul(const std::string& utf8) {
    // U+AC00..U+D7A3 start with 0xEA..0xED.
    for (unsigned char c : utf8)
        if (c >= 0xEA && c <= 0xED) return true;
    return false;
}

// The texts of `text` (source or JSON) that the font chains cannot draw, as "where: text".
std::vector<std::string> Uncovered(const std::string& where, const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& s : NonAsciiLiterals(text)) {
        engine::FontFace face = HasHan(s) && !HasHangul(s) ? engine::FontFace::Chinese : engine::FontFace::Default;
        std::string missing;
        if (!platform::FontChainCovers(face, s, &missing))
            out.push_back(where + ": \"" + s + "\" has no glyph for \"" + missing + "\"");
    }
    return out;
}

} // namespace

TEST(TextCoverage, EveryQuotedTextOfTheGameHasItsGlyphs) {
    int files = 0;
    for (auto& e : fs::recursive_directory_iterator(fs::path(QUORVELLE_ASSETS).parent_path() / "src")) {
        if (!e.is_regular_file()) continue;
        auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::string text = ReadAll(e.path());
        files += !NonAsciiLiterals(text).empty();
        for (const std::string& problem : Uncovered(e.path().filename().string(), text)) ADD_FAILURE() << problem;
    }
    // translate.cpp, game_manager_result.cpp and the scene's own texts at least.
    EXPECT_GE(files, 3) << "the scan found the game's texts";
}

TEST(TextCoverage, EveryTextOfTheContentFilesHasItsGlyphs) {
    for (auto& e : fs::directory_iterator(fs::path(QUORVELLE_ASSETS) / "data")) {
        if (e.path().extension() != ".json") continue;
        for (const std::string& problem : Uncovered(e.path().filename().string(), ReadAll(e.path())))
            ADD_FAILURE() << problem;
    }
    // The same scan finds a glyph that is missing in a content text, and draws a Chinese text
    // with the Chinese chain.
    const std::string sample = R"({"name": {"eng": "Claw", "kor": "발톱", "rom": "Gheară", "chs": "爪子"},
                                   "bad": {"eng": "a𐀀b", "kor": "", "rom": "", "chs": ""}})";
    EXPECT_EQ(Uncovered("sample.json", sample),
              (std::vector<std::string>{"sample.json: \"a𐀀b\" has no glyph for \"𐀀\""}));
}

TEST(TextCoverage, BothRomanianCommaAndCedillaLettersAreCovered) {
    for (const char* s : {"ş", "ţ", "Ţ", "ș", "ț", "Ș", "Ț", "ă", "â", "î"})
        EXPECT_TRUE(platform::FontChainCovers(engine::FontFace::Default, s)) << s;
    EXPECT_TRUE(platform::FontChainCovers(engine::FontFace::Default, "모든 아이템을 열었습니다!"));
    EXPECT_TRUE(platform::FontChainCovers(engine::FontFace::Chinese, "解锁所有的东西！"));
    // The check can fail: a Linear B syllable is in none of the game's fonts.
    std::string missing;
    EXPECT_FALSE(platform::FontChainCovers(engine::FontFace::Default, "a\U00010000b", &missing));
    EXPECT_EQ(missing, "\U00010000");
}
