/*
 * Turns text into white ARGB8888 surfaces whose alpha is glyph coverage, in two stages. Planning
 * decodes the UTF-8, cuts it into lines and pairs each run of characters with an open font.
 * Drawing renders the runs, measures the lines, and blits everything onto one padded surface
 * around shared baselines. When an outline is wanted, the finished fill is then grown by a disc
 * into a second surface of the same size. Surfaces are held by owning pointers throughout, while
 * fonts are borrowed from the font library and must stay open until the plan is drawn.
 */
#include "platform/sdl/text_render.h"

#include "platform/sdl/fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

namespace platform {

void SurfaceDeleter::operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }

namespace {

// `x` counts from the line's left edge. `ascent` is that of the run's own font, which lets runs of
// different fonts meet on one baseline.
struct PlacedRun { SurfacePtr surface; int x = 0, ascent = 0; };
struct Line { std::vector<PlacedRun> runs; int width = 0, ascent = 0, descent = 0, skip = 0; };

Line LayLine(const TextPlan::Line& planned) {
    Line line;
    // An empty line still takes the height of the first font.
    if (TTF_Font* primary = planned.primary) {
        line.ascent = TTF_FontAscent(primary);
        // SDL_ttf gives the descent as a negative number below the baseline; here it is kept as a
        // positive depth.
        line.descent = -TTF_FontDescent(primary);
        line.skip = TTF_FontLineSkip(primary);
    }
    for (const TextPlan::Run& run : planned.runs) {
        TTF_Font* font = run.font;
        SurfacePtr s(TTF_RenderUTF8_Blended(font, run.utf8.c_str(), SDL_Color{255, 255, 255, 255}));
        // A run that fails to render takes no width, so the following runs close up over it.
        if (!s) continue;
        int asc = TTF_FontAscent(font);
        line.ascent = std::max(line.ascent, asc);
        line.descent = std::max(line.descent, s->h - asc);
        line.skip = std::max(line.skip, TTF_FontLineSkip(font));
        PlacedRun pr;
        // Taken before the width grows: runs 30 and 20 wide land at 0 and 30, and the line ends up
        // 50 wide.
        pr.x = line.width;
        pr.ascent = asc;
        line.width += s->w;
        pr.surface = std::move(s);
        line.runs.push_back(std::move(pr));
    }
    return line;
}

// out[i] = max(a[i], b[i]); `out` may be `a`.
void MaxOf(Uint8* out, const Uint8* a, const Uint8* b, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    // Unaligned loads, since callers pass pointers into the middle of rows. Each block is read
    // before it is written, which is what lets `out` be `a`. The scalar loop below finishes the
    // last n % 16 bytes.
    for (; i + 16 <= n; i += 16) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_max_epu8(va, vb));
    }
#endif
    for (; i < n; ++i) out[i] = std::max(a[i], b[i]);
}

SurfacePtr NewSurface(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    // White and transparent, so blending coverage onto it keeps the colour white.
    if (s) SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    return s;
}

} // namespace

SurfacePtr GrowCoverage(SDL_Surface* src, int r) {
    SurfacePtr out = NewSurface(src->w, src->h);
    if (!out) return out;
    const int w = src->w, h = src->h;
    const auto wz = static_cast<size_t>(w);
    const size_t plane = wz * static_cast<size_t>(h);
    // A negative radius counts as 0, which leaves the coverage as it was.
    r = std::max(r, 0);
    // The disc row by row: at a row offset dy it reaches `reach[|dy|]` pixels to either side.
    std::vector<int> reach(static_cast<size_t>(r) + 1);
    for (int dy = 0; dy <= r; ++dy) {
        // For r = 2 the limit is 6, so the reaches for dy 0, 1, 2 are 2, 2, 1. dx never drops
        // below 0, because dy * dy is at most r * r.
        int dx = r;
        while (dx * dx + dy * dy > r * r + r) --dx;
        reach[static_cast<size_t>(dy)] = dx;
    }
    // `near`: each row's coverage, each pixel the largest within k to either side, grown one
    // k at a time from `base` (two comparisons a pixel for each k); once it reaches a row
    // offset's reach it goes into `grown` at that offset.
    std::vector<Uint8> base(plane), near(plane), wider(plane), grown(plane, 0);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch in bytes, as a surface may pad them; the planes here are
        // packed, w bytes a row.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + y * src->pitch);
        Uint8* dst = base.data() + static_cast<size_t>(y) * wz;
        for (int x = 0; x < w; ++x) dst[x] = static_cast<Uint8>(row[x] >> 24);
    }
    near = base;
    for (int k = 0; k <= r; ++k) {
        if (k > 0) {
            for (int y = 0; y < h; ++y) {
                const size_t o = static_cast<size_t>(y) * wz;
                const Uint8* p = near.data() + o;
                const Uint8* b = base.data() + o;
                Uint8* c = wider.data() + o;
                auto edge = [&](int x) {
                    Uint8 m = p[x];
                    if (x - k >= 0) m = std::max(m, b[x - k]);
                    if (x + k < w) m = std::max(m, b[x + k]);
                    c[x] = m;
                };
                // With w = 10 and k = 3, pixels 0-2 and 7-9 go through `edge` and 3-6 through
                // MaxOf. Once 2k reaches w the middle is empty and `edge` does the whole row.
                const int lo = std::min(k, w), hi = std::max(lo, w - k);
                for (int x = 0; x < lo; ++x) edge(x);
                // The middle, where both ends are inside the row.
                if (hi > lo) {
                    const auto n = static_cast<size_t>(hi - lo);
                    MaxOf(c + lo, p + lo, b + lo - k, n);
                    MaxOf(c + lo, c + lo, b + lo + k, n);
                }
                for (int x = hi; x < w; ++x) edge(x);
            }
            // The old `near` becomes scratch; the next k overwrites every byte of it.
            near.swap(wider);
        }
        for (int dy = -r; dy <= r; ++dy) {
            // Each row offset matches exactly one k. For r = 2, k = 1 serves dy = -2 and 2, and k
            // = 2 serves -1 to 1.
            if (reach[static_cast<size_t>(std::abs(dy))] != k) continue;
            // Rows y take row y + dy of `near`, where that row exists.
            const int y0 = std::max(0, -dy), y1 = std::min(h, h - dy);
            // Happens when the offset is at least the surface's height.
            if (y1 <= y0) continue;
            const size_t n = static_cast<size_t>(y1 - y0) * wz;
            Uint8* g = grown.data() + static_cast<size_t>(y0) * wz;
            // The planes have no gaps between rows, so one call covers the whole block of rows.
            MaxOf(g, g, near.data() + static_cast<size_t>(y0 + dy) * wz, n);
        }
    }
    for (int y = 0; y < h; ++y) {
        const Uint8* a = grown.data() + static_cast<size_t>(y) * wz;
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        for (size_t x = 0; x < wz; ++x) row[x] = (static_cast<Uint32>(a[x]) << 24) | 0x00ffffffu;
    }
    return out;
}

TextPlan PlanText(engine::FontFace face, int pixelSize, std::string_view utf8, engine::TextAlign align, int outlinePx) {
    TextPlan plan;
    plan.align = align;
    plan.outlinePx = outlinePx;
    if (utf8.empty()) return plan;
    FontLibrary& lib = FontLibrary::Instance();
    std::u32string text = DecodeUtf8(utf8);
    size_t start = 0;
    // `<=` so that a text ending in a newline gets its empty last line: "a\n" gives two lines.
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string_view piece(text.data() + start, end - start);
        if (!piece.empty() && piece.back() == U'\r') piece.remove_suffix(1);
        TextPlan::Line line;
        line.primary = lib.Font(face, 0, pixelSize);
        for (TextRun& run : lib.SplitRuns(face, piece)) {
            TTF_Font* font = lib.Font(face, run.font, pixelSize);
            // A run without a font is dropped, but its line stays in the plan and keeps its place
            // in the block.
            if (!font || run.utf8.empty()) continue;
            line.runs.push_back({font, std::move(run.utf8)});
        }
        plan.lines.push_back(std::move(line));
        start = end + 1;
    }
    return plan;
}

TextBitmap RenderPlan(const TextPlan& plan) {
    TextBitmap bmp;
    if (plan.lines.empty()) return bmp;
    const engine::TextAlign align = plan.align;
    const int outlinePx = plan.outlinePx;
    std::vector<Line> lines;
    lines.reserve(plan.lines.size());
    for (const TextPlan::Line& planned : plan.lines) lines.push_back(LayLine(planned));
    int width = 0, height = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        width = std::max(width, lines[i].width);
        // Each line but the last advances by its skip; the last needs only its own extent. Two
        // lines with skip 20, ascent 14 and descent 4 make 38.
        height += i + 1 < lines.size() ? lines[i].skip : lines[i].ascent + lines[i].descent;
    }
    // Text made only of empty lines has height but no width, and ends here without a surface.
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
            // Blending instead of copying keeps the coverage already drawn where a run's
            // transparent pixels overlap it.
            SDL_SetSurfaceBlendMode(run.surface.get(), SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(run.surface.get(), nullptr, fill.get(), &dst);
        }
        top += line.skip;
    }
    // Must come before `fill` is moved away. If the outline surface can't be created, `outline`
    // stays null and the fill is still returned.
    if (outlinePx > 0) bmp.outline = GrowCoverage(fill.get(), outlinePx);
    bmp.fill = std::move(fill);
    bmp.pad = pad;
    return bmp;
}

TextBitmap RenderTextBitmap(engine::FontFace face, int pixelSize, std::string_view utf8, engine::TextAlign align,
                            int outlinePx) {
    return RenderPlan(PlanText(face, pixelSize, utf8, align, outlinePx));
}

} // namespace platform
