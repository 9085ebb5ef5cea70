// Every shipped sprite must survive the reader the game uses (nanosvg inside SDL_image):
// it rasterises to something visible, uses only what nanosvg draws, and the scrolling
// scenery joins itself without a seam.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSpriteDir = fs::path(QUORVELLE_ASSETS) / "sprites";

std::vector<std::string> SpriteNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kSpriteDir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".svg") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Rasterises with the longer side at `longSide` pixels, keeping the aspect ratio, and
// returns the image as RGBA32 so pixels can be read byte by byte.
Surface Rasterise(const std::string& name, int longSide) {
    const std::string path = (kSpriteDir / (name + ".svg")).string();
    SDL_RWops* natural = SDL_RWFromFile(path.c_str(), "rb");
    if (natural == nullptr) return nullptr;
    Surface probe(IMG_LoadSVG_RW(natural));
    SDL_RWclose(natural);
    if (!probe) return nullptr;
    const bool wide = probe->w >= probe->h;
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (rw == nullptr) return nullptr;
    Surface sized(wide ? IMG_LoadSizedSVG_RW(rw, longSide, 0) : IMG_LoadSizedSVG_RW(rw, 0, longSide));
    SDL_RWclose(rw);
    if (!sized) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(sized.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

const Uint8* Pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
}

class Sprite : public ::testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() { SDL_SetMainReady(); }
};

TEST_P(Sprite, RasterisesToSomethingVisible) {
    const Surface s = Rasterise(GetParam(), 128);
    ASSERT_TRUE(s) << GetParam() << ".svg: " << IMG_GetError();
    ASSERT_GT(s->w, 0);
    ASSERT_GT(s->h, 0);
    long covered = 0;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            if (Pixel(s.get(), x, y)[3] > 0) ++covered;
        }
    }
    const double share = static_cast<double>(covered) / (static_cast<double>(s->w) * s->h);
    EXPECT_GT(covered, 0) << GetParam() << ".svg draws nothing";
    EXPECT_GE(share, 0.02) << GetParam() << ".svg covers only " << share * 100 << "% of its image";
}

// nanosvg ignores these elements silently: a sprite using them would ship half-drawn.
TEST_P(Sprite, UsesOnlyWhatNanosvgDraws) {
    const std::string text = ReadFile(kSpriteDir / (GetParam() + ".svg"));
    for (const char* tag : {"<use", "<text", "<filter", "<mask", "<clipPath", "<style", "<image", "<pattern"}) {
        EXPECT_EQ(text.find(tag), std::string::npos) << GetParam() << ".svg contains " << tag;
    }
    EXPECT_NE(text.find("viewBox=\""), std::string::npos) << GetParam() << ".svg has no viewBox";
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(<svg[^>]*\swidth="[0-9.]+")")))
        << GetParam() << ".svg has no width";
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(<svg[^>]*\sheight="[0-9.]+")")))
        << GetParam() << ".svg has no height";
}

// nanosvg resolves url(#id) while it parses: a gradient declared after the shape that uses
// it leaves the shape unfilled. In bounding-box units it also misreads bare fractions
// ("0.5"), so gradient coordinates there must be percentages.
TEST_P(Sprite, GradientsAreDeclaredFirstInPercent) {
    const std::string text = ReadFile(kSpriteDir / (GetParam() + ".svg"));
    std::set<std::string> declared;
    const std::regex token(R"re(<(linearGradient|radialGradient)\b([^>]*)>|url\(#([^)]+)\))re");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1].matched) {
            const std::string attrs = m[2].str();
            std::smatch id;
            if (std::regex_search(attrs, id, std::regex(R"re(\bid="([^"]+)")re"))) declared.insert(id[1].str());
            if (attrs.find("userSpaceOnUse") != std::string::npos) continue;
            const std::regex coord(R"re(\b(x1|y1|x2|y2|cx|cy|r|fx|fy)="([^"]*)")re");
            for (auto c = std::sregex_iterator(attrs.begin(), attrs.end(), coord); c != std::sregex_iterator(); ++c) {
                const std::string value = (*c)[2].str();
                EXPECT_TRUE(!value.empty() && value.back() == '%')
                    << GetParam() << ".svg: gradient " << (*c)[1].str() << "=\"" << value << "\" is not a percentage";
            }
        } else {
            EXPECT_TRUE(declared.count(m[3].str()) == 1)
                << GetParam() << ".svg uses url(#" << m[3].str() << ") before declaring it";
        }
    }
}

std::string SafeName(const ::testing::TestParamInfo<std::string>& info) {
    std::string n = info.param;
    for (char& c : n) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return n;
}

INSTANTIATE_TEST_SUITE_P(Shipped, Sprite, ::testing::ValuesIn(SpriteNames()), SafeName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Sprite);

// The scene looks sprites up by these names and numbers frames from 0 without gaps.
TEST(SpriteSet, HasEveryRoleTheSceneNames) {
    const auto names = SpriteNames();
    const std::set<std::string> have(names.begin(), names.end());
    std::vector<std::string> required = {
        "maggot_face_idle", "maggot_face_eat", "maggot_shadow", "maggot_dead", "puff_cloud", "booster",
        "box", "floor", "rocket", "tank", "missile", "air_support", "parachute_soldier", "wire",
        "spike_ball", "bullet_0", "bullet_1", "particle_explosion", "particle_blood", "particle_sparkle",
        "particle_confetti_0", "icon_health", "icon_gold", "icon_distance", "icon_puff", "ui_panel",
        "ui_card_frame"};
    for (const char* series : {"maggot_body_", "coin_", "flag_", "wall_", "meat_small_", "meat_large_"}) {
        required.push_back(std::string(series) + "0");
        required.push_back(std::string(series) + "1");
    }
    for (int i = 0; i < 5; ++i) required.push_back("icon_item_" + std::to_string(i));
    for (const char* shape : {"round", "wide"}) {
        for (const char* state : {"normal", "pressed", "disabled"}) {
            required.push_back(std::string("ui_button_") + shape + "_" + state);
        }
    }
    const std::pair<const char*, int> families[] = {{"normal", 5}, {"fat", 5}, {"dog", 2}, {"giant", 3}};
    for (const auto& [family, uniforms] : families) {
        for (int u = 0; u < uniforms; ++u) {
            for (const char* pose : {"idle", "runaway", "damaged"}) {
                required.push_back(std::string("soldier_") + family + "_u" + std::to_string(u) + "_" + pose);
            }
        }
        required.push_back(std::string("shadow_") + family);
    }
    for (const auto& name : required) {
        EXPECT_TRUE(have.count(name) == 1) << "missing " << name << ".svg";
    }
    // Frame series run 0, 1, 2 ... without a hole, so an animation never skips a frame.
    const std::regex framed(R"((.*_)(\d+))");
    for (const auto& name : names) {
        std::smatch m;
        if (!std::regex_match(name, m, framed)) continue;
        const int n = std::stoi(m[2].str());
        if (n > 0) {
            EXPECT_TRUE(have.count(m[1].str() + std::to_string(n - 1)) == 1)
                << name << ".svg has no frame " << n - 1 << " before it";
        }
    }
}

// Largest per-channel difference between column `a` of one image and column `b` of another.
int ColumnDifference(const SDL_Surface* left, int a, const SDL_Surface* right, int b) {
    int worst = 0;
    for (int y = 0; y < std::min(left->h, right->h); ++y) {
        const Uint8* p = Pixel(left, a, y);
        const Uint8* q = Pixel(right, b, y);
        for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(p[c]) - int(q[c])));
    }
    return worst;
}

// The floor repeats itself and walls follow each other in any order, so the right edge of
// every piece must continue into the left edge of every piece.
TEST(SpriteSet, ScrollingPiecesJoinWithoutSeams) {
    std::vector<std::string> walls;
    for (const auto& name : SpriteNames()) {
        if (name.rfind("wall_", 0) == 0) walls.push_back(name);
    }
    ASSERT_GE(walls.size(), 2u);
    const Surface floor = Rasterise("floor", 900);
    ASSERT_TRUE(floor);
    EXPECT_LE(ColumnDifference(floor.get(), floor->w - 1, floor.get(), 0), 40) << "floor.svg does not tile";
    std::vector<Surface> pieces;
    for (const auto& w : walls) {
        pieces.push_back(Rasterise(w, 400));
        ASSERT_TRUE(pieces.back()) << w;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
        for (size_t j = 0; j < pieces.size(); ++j) {
            ASSERT_EQ(pieces[i]->h, pieces[j]->h) << walls[i] << " and " << walls[j] << " differ in height";
            EXPECT_LE(ColumnDifference(pieces[i].get(), pieces[i]->w - 1, pieces[j].get(), 0), 40)
                << walls[i] << ".svg does not join " << walls[j] << ".svg";
        }
    }
}

}  // namespace
