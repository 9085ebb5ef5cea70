#include "platform/sdl/text_render.h"

#include "platform/sdl/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

namespace platform {

void SurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

namespace {

struct PlacedRun { SurfacePtr surface; int x = 0, ascent = 0; };
struct Line { std::vector<PlacedRun> runs; int width = 0, ascent = 0, descent = 0, skip = 0; };

Line LayLine(FontLibrary& lib, engine::FontFace face, int px, std::u32string_view text) {
    Line line;
    // An empty line still takes the height of the first font.
    if (TTF_Font* primary = lib.Font(face, 0, px)) {
        line.ascent = TTF_FontAscent(primary);
        line.descent = -TTF_FontDescent(primary);
        line.skip = TTF_FontLineSkip(primary);
    }
    for (TextRun& run : lib.SplitRuns(face, text)) {
        TTF_Font* font = lib.Font(face, run.font, px);
        if (!font || run.utf8.empty()) continue;
        SurfacePtr s(TTF_RenderUTF8_Blended(font, run.utf8.c_str(), SDL_Color{255, 255, 255, 255}));
        if (!s) continue;
        int asc = TTF_FontAscent(font);
        line.ascent = std::max(line.ascent, asc);
        line.descent = std::max(line.descent, s->h - asc);
        line.skip = std::max(line.skip, TTF_FontLineSkip(font));
        PlacedRun pr;
        pr.x = line.width;
        pr.ascent = asc;
        line.width += s->w;
        pr.surface = std::move(s);
        line.runs.push_back(std::move(pr));
    }
    return line;
}

SurfacePtr NewSurface(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    // White and transparent, so blending coverage onto it keeps the colour white.
    if (s) SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    return s;
}

// The glyphs' coverage grown by a disc of `r` pixels.
SurfacePtr Dilate(SDL_Surface* src, int r) {
    SurfacePtr out = NewSurface(src->w, src->h);
    if (!out) return out;
    std::vector<std::pair<int, int>> disc;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= r * r + r) disc.emplace_back(dx, dy);
    const int w = src->w, h = src->h;
    std::vector<Uint8> alpha(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        for (int x = 0; x < w; ++x) {
            auto a = static_cast<Uint8>(row[x] >> 24);
            if (a == 0) continue;
            for (auto [dx, dy] : disc) {
                int tx = x + dx, ty = y + dy;
                if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
                Uint8& d = alpha[static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx)];
                if (a > d) d = a;
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (int x = 0; x < w; ++x)
            row[x] = (static_cast<Uint32>(alpha[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]) << 24) |
                     0x00ffffffu;
    }
    return out;
}

} // namespace

TextBitmap RenderTextBitmap(engine::FontFace face, int pixelSize, std::string_view utf8, engine::TextAlign align,
                            int outlinePx) {
    TextBitmap bmp;
    if (utf8.empty()) return bmp;
    FontLibrary& lib = FontLibrary::Instance();
    std::vector<Line> lines;
    std::u32string text = DecodeUtf8(utf8);
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string_view piece(text.data() + start, end - start);
        if (!piece.empty() && piece.back() == U'\r') piece.remove_suffix(1);
        lines.push_back(LayLine(lib, face, pixelSize, piece));
        start = end + 1;
    }
    int width = 0, height = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        width = std::max(width, lines[i].width);
        height += i + 1 < lines.size() ? lines[i].skip : lines[i].ascent + lines[i].descent;
    }
    if (width <= 0 || height <= 0) return bmp;
    const int pad = std::max(0, outlinePx);
    SurfacePtr fill = NewSurface(width + 2 * pad, height + 2 * pad);
    if (!fill) return bmp;
    int top = pad;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        int x0 = pad + (align == engine::TextAlign::Left     ? 0
                        : align == engine::TextAlign::Right  ? width - line.width
                                                             : (width - line.width) / 2);
        int baseline = top + line.ascent;
        if (i == 0) bmp.ascent = baseline;
        for (const PlacedRun& run : line.runs) {
            SDL_Rect dst{x0 + run.x, baseline - run.ascent, run.surface->w, run.surface->h};
            SDL_SetSurfaceBlendMode(run.surface.get(), SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(run.surface.get(), nullptr, fill.get(), &dst);
        }
        top += line.skip;
    }
    if (outlinePx > 0) bmp.outline = Dilate(fill.get(), outlinePx);
    bmp.fill = std::move(fill);
    bmp.pad = pad;
    return bmp;
}

} // namespace platform
