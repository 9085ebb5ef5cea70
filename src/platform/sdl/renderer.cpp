#include "platform/sdl/renderer.h"

#include "engine/render.h"
#include "engine/world.h"
#include "platform/sdl/band_draw.h"
#include "platform/sdl/blend_copy.h"
#include "platform/sdl/blend_fill.h"
#include "platform/sdl/fonts.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace platform {

uint8_t ColorByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<uint8_t>(std::lround(v * 255));
}

namespace {

constexpr float kParticleFade = 0.35f;  // share of a particle's life over which it fades
constexpr int kTurnStandInSide = 160;    // px: stand-ins up to this size are turned and kept

PixelRect TargetView(SDL_Renderer* r) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    return LetterboxView(w, h);
}

// Pixels per world unit rounded to a step of the zoom grid (kZoomStepsPerOctave to an
// octave), moved `ahead` steps.
float ZoomStep(float ppu, int ahead) {
    const float k = static_cast<float>(SdlRenderer::kZoomStepsPerOctave);
    return std::exp2((std::round(std::log2(std::max(ppu, 1e-3f)) * k) + static_cast<float>(ahead)) / k);
}

bool Culled(const ViewMapping& m, float cx, float cy, float radius) {
    PixelRect v = m.view();
    return cx + radius < static_cast<float>(v.x) || cy + radius < static_cast<float>(v.y) ||
           cx - radius > static_cast<float>(v.x + v.w) || cy - radius > static_cast<float>(v.y + v.h);
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<const SpriteLibrary> library)
    : renderer_(renderer), sprites_(renderer, std::move(library)), bands_(std::make_unique<BandDrawer>()) {
    map_ = ViewMapping(TargetView(renderer_), {}, 5);
    // A sprite texture freed in the middle of a frame may still be read by a call kept.
    sprites_.SetBeforeFree([](void* self) { static_cast<SdlRenderer*>(self)->DrawKept(); }, this);
    sprites_.SetRowSharer(bands_.get());
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    DrawKept();
    for (auto& [key, t] : texts_) {
        SDL_DestroyTexture(t.fill);
        SDL_DestroyTexture(t.outline);
    }
    SDL_DestroyTexture(disc_);
    for (auto& [key, e] : sliced_)
        if (e.texture) SDL_DestroyTexture(e.texture);
    for (TurnSlot& s : turnSlots_) FreeSlot(s);
    for (auto& [key, e] : baked_) SDL_DestroyTexture(e.texture);
    for (PixelSource& p : pixelSources_) SDL_FreeSurface(p.pixels);
}

ViewMapping SdlRenderer::mapping() const { return map_; }

void SdlRenderer::Warm(int pixelHeight) {
    // World sprites are the majority; UI sprites reuse these buckets up to twice as large.
    float ppu = static_cast<float>(pixelHeight) / 10.0f;
    sprites_.Preload(ppu / kAuthoredPixelsPerUnit, software_ ? SpriteCache::Fit::Exact : SpriteCache::Fit::Bucket);
    for (engine::FontFace face : {engine::FontFace::Default, engine::FontFace::Chinese}) {
        FontLibrary& lib = FontLibrary::Instance();
        for (size_t i = 0; i < lib.Chain(face).size(); ++i) lib.Font(face, i, 32);
    }
}

void SdlRenderer::BeginDraw() {
    ++frame_;
    sprites_.BeginFrame();
}

void SdlRenderer::Draw(const engine::World& world) {
    BeginDraw();
    dry_ = false;
    partial_ = false;
    opsValid_ = false;
    ++drawn_;
    Pass(world);
    sprites_.FreeRetired();
    if (frame_ % 60 == 0) EvictTexts();
}

bool SdlRenderer::DrawIfChanged(const engine::World& world, bool force) {
    BeginDraw();
    // Textures made during the walk (a new size, a new text) count as a change.
    const uint64_t texturesBefore = sprites_.textureChanges() + textTextures_;
    dry_ = true;
    ops_.clear();
    // Texts new in this frame (a card panel's title and cards, a result's figures) are laid
    // out together on several threads rather than one after another as the walk meets them;
    // then the walk goes again, to fingerprint them too.
    walkTexts_.clear();
    aheadTexts_ = &walkTexts_;
    Pass(world);
    aheadTexts_ = nullptr;
    if (!walkTexts_.empty()) {
        LayOutAhead(walkTexts_);
        textsMadeWhileDrawing_ += walkTexts_.size();
        walkTexts_.clear();
        ops_.clear();
        Pass(world);
    }
    dry_ = false;
    print_ = 0x84222325cbf29ce4ull;
    for (const Op& op : ops_) print_ = (print_ ^ op.hash) * 0x100000001b3ull;
    const uint64_t texturesAfter = sprites_.textureChanges() + textTextures_;
    const uint64_t print = print_ ^ (texturesAfter * 0x9e3779b97f4a7c15ull);
    const bool texturesSame = texturesAfter == texturesBefore;
    const bool same = drewOnce_ && print == lastPrint_ && texturesSame;
    partial_ = false;
    if (same && !force) return false;
    // A texture made since is drawn by a call of its own address; one freed since may have
    // given its address to another, which the calls kept could not tell apart.
    const bool noneFreed = sprites_.textureFrees() + textFrees_ == lastFrees_;
    SDL_Rect dirty{};
    if (!force && drewOnce_ && noneFreed && DirtyRect(dirty)) {
        partial_ = true;
        dirty_ = {dirty.x, dirty.y, dirty.w, dirty.h};
        clipToDirty_ = true;
    }
    ++drawn_;
    Pass(world);
    clipToDirty_ = false;
    lastPrint_ = print;
    drewOnce_ = true;
    ops_.swap(lastOps_);
    // A texture made while drawing (a sliced image put together) drew calls the walk did not
    // see: the calls kept do not describe the pixels on screen.
    opsValid_ = sprites_.textureChanges() + textTextures_ == texturesAfter;
    // Evicting frees textures, which the next walk sees as a change: only after a real draw.
    if (frame_ % 60 == 0) EvictTexts();
    // None of these is on screen, and a whole frame was just drawn.
    if (!partial_) sprites_.FreeRetired();
    lastFrees_ = opsValid_ ? sprites_.textureFrees() + textFrees_ : ~uint64_t{0};
    return true;
}

bool SdlRenderer::partial(SDL_Rect* rect) const {
    if (partial_ && rect) *rect = SDL_Rect{dirty_[0], dirty_[1], dirty_[2], dirty_[3]};
    return partial_;
}

bool SdlRenderer::DirtyRect(SDL_Rect& out) {
    // Only over pixels this renderer drew itself, as the calls kept say, one for one.
    if (!software_ || !opsValid_ || ops_.size() != lastOps_.size() || !SoftwareTarget()) return false;
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    auto add = [&](const Op& o) {
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    };
    // Opaque fills drawn alike in both frames, and what lies under each: a change there
    // shows nowhere (the tutorial's breathing picture under the title's backdrop).
    covers_.clear();
    for (size_t j = 0; j < ops_.size(); ++j)
        if (ops_[j].covers && ops_[j].hash == lastOps_[j].hash) covers_.push_back(j);
    auto hidden = [&](size_t i, const Op& o) {
        for (size_t j : covers_)
            if (j > i && o.x0 >= ops_[j].cx0 && o.y0 >= ops_[j].cy0 && o.x1 <= ops_[j].cx1 && o.y1 <= ops_[j].cy1) return true;
        return false;
    };
    for (size_t i = 0; i < ops_.size(); ++i) {
        if (ops_[i].hash == lastOps_[i].hash) continue;
        if (ops_[i].kind != OpKind::State && lastOps_[i].kind != OpKind::State && hidden(i, ops_[i]) && hidden(i, lastOps_[i]))
            continue;
        if (ops_[i].kind == OpKind::State || lastOps_[i].kind == OpKind::State) return false;
        add(ops_[i]);
        add(lastOps_[i]);
    }
    if (x0 >= x1 || y0 >= y1) return false;
    // A call that clipping would draw differently comes in whole, which may take in others.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < ops_.size(); ++i) {
            const Op& o = ops_[i];
            if (o.kind != OpKind::Whole || o.x1 <= x0 || o.x0 >= x1 || o.y1 <= y0 || o.y0 >= y1) continue;
            if ((o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1) || hidden(i, o)) continue;
            add(o);
            grew = true;
        }
    }
    int tw = 0, th = 0;
    SDL_GetRendererOutputSize(renderer_, &tw, &th);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, tw);
    y1 = std::min(y1, th);
    // Past half the target a whole frame costs about the same, and presents in one piece.
    if (x1 <= x0 || y1 <= y0 || 2LL * (x1 - x0) * (y1 - y0) > static_cast<long long>(tw) * th) return false;
    out = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
    return true;
}

void SdlRenderer::BeginOp(char op, float x0, float y0, float x1, float y1, OpKind kind) {
    // Not a number or far off: as if it covered everything, which draws the whole frame.
    auto lo = [](float v) { return v > -1e6f ? static_cast<int>(std::floor(std::min(v, 1e6f))) - 1 : -1000000; };
    auto hi = [](float v) { return v < 1e6f ? static_cast<int>(std::ceil(std::max(v, -1e6f))) + 1 : 1000000; };
    ops_.push_back(Op{0xcbf29ce484222325ull, lo(x0), lo(y0), hi(x1), hi(y1), kind});
    Mix(&op, 1);
}

void SdlRenderer::Mix(const void* p, size_t n) {
    if (ops_.empty()) return;
    uint64_t& h = ops_.back().hash;
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
}

void SdlRenderer::MixTexture(SDL_Texture* tex) {
    Uint8 st[4] = {};
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (tex) {
        SDL_GetTextureColorMod(tex, &st[0], &st[1], &st[2]);
        SDL_GetTextureAlphaMod(tex, &st[3]);
        SDL_GetTextureBlendMode(tex, &blend);
    }
    Mix(&tex, sizeof tex);
    Mix(st, sizeof st);
    Mix(&blend, sizeof blend);
}

void SdlRenderer::MixDrawState() {
    Uint8 c[4] = {};
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawColor(renderer_, &c[0], &c[1], &c[2], &c[3]);
    SDL_GetRenderDrawBlendMode(renderer_, &blend);
    Mix(c, sizeof c);
    Mix(&blend, sizeof blend);
}

void SdlRenderer::Copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, bool smooth, bool scaledOnly) {
    if (keeping_) return;
    if (!dry_) {
        FlushFill();
        if (software_ && tex && !smooth) {
            CopySoftware(tex, src, dst, scaledOnly);
        } else {
            DrawKept();
            SDL_RenderCopyF(renderer_, tex, src, &dst);
        }
        return;
    }
    int sw = -1, sh = -1;
    if (src) sw = src->w, sh = src->h;
    else if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &sw, &sh);
    // A 1:1 copy (as the software renderer truncates) is cut exactly by a clip; a scaled one
    // samples from where the cut falls.
    const bool exact = tex && !scaledOnly && static_cast<int>(dst.w) == sw && static_cast<int>(dst.h) == sh;
    BeginOp('c', dst.x, dst.y, dst.x + dst.w, dst.y + dst.h, exact ? OpKind::Exact : OpKind::Whole);
    MixTexture(tex);
    if (src) Mix(src, sizeof *src);
    Mix(&dst, sizeof dst);
}

void SdlRenderer::CopySoftware(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, bool scaledOnly) {
    // SDL's software renderer makes a temporary surface for a scaled copy that samples
    // linearly with a tint or blending, and for any scaled copy that crosses the target's
    // edge. Scaled copies here sample nearest and are cut to the target first, so a frame
    // allocates nothing; they are stand-ins, particles, stretched slices and popping texts.
    int texW = 0, texH = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &texW, &texH);
    SDL_Rect s = src ? *src : SDL_Rect{0, 0, texW, texH};
    // The software renderer truncates float rectangles to whole pixels; so does this.
    SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    if (d.w <= 0 || d.h <= 0 || s.w <= 0 || s.h <= 0) return;
    // SDL's blitter rebuilds a surface's blit, with an allocation, each time the surface goes
    // from scaled copies to a 1:1 copy and back. A texture kept for scaled drawing whose size
    // rounds to its own (a pop passing through 1, a cut at the target's edge) is drawn a pixel
    // larger instead.
    if (d.w == s.w && d.h == s.h && !scaledOnly) {
        if (!PlainCopyDirect(tex, s, d)) {
            DrawKept();
            SDL_RenderCopy(renderer_, tex, &s, &d);
        }
        return;
    }
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    int tw = 0, th = 0;
    SDL_GetRendererOutputSize(renderer_, &tw, &th);
    const int x0 = std::max(d.x, 0), y0 = std::max(d.y, 0);
    const int x1 = std::min(d.x + d.w, tw), y1 = std::min(d.y + d.h, th);
    if (x1 <= x0 || y1 <= y0) return;
    if (x0 != d.x || y0 != d.y || x1 != d.x + d.w || y1 != d.y + d.h) {
        // The source part that lands on the visible pixels, rounded outwards to whole texels.
        auto at = [](int from, int len, int srcFrom, int srcLen, int p, bool up) {
            const long long num = static_cast<long long>(p - from) * srcLen;
            return srcFrom + static_cast<int>(up ? (num + len - 1) / len : num / len);
        };
        SDL_Rect cs{at(d.x, d.w, s.x, s.w, x0, false), at(d.y, d.h, s.y, s.h, y0, false), 0, 0};
        cs.w = std::max(1, at(d.x, d.w, s.x, s.w, x1, true) - cs.x);
        cs.h = std::max(1, at(d.y, d.h, s.y, s.h, y1, true) - cs.y);
        s = cs;
        d = {x0, y0, x1 - x0, y1 - y0};
    }
    if (scaledOnly && d.w == s.w && d.h == s.h) {
        // Still a scaled copy, a pixel larger and inside the target (a copy across its edge
        // would make SDL build a temporary surface).
        if (d.x + d.w < tw) ++d.w;
        else if (d.x > 0) --d.x, ++d.w;
        else if (d.y + d.h < th) ++d.h;
        else if (d.y > 0) --d.y, ++d.h;
    }
    if (!StretchCopyDirect(tex, s, d)) {
        DrawKept();
        SDL_RenderCopy(renderer_, tex, &s, &d);
    }
}

namespace {

// A streaming sprite or turn as the direct copies read it: how it is drawn, and a description
// of its own pixels that SDL never sees (a surface made over them would allocate at every copy).
struct StreamingLook {
    SDL_PixelFormat format{};
    SDL_Surface view{};
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 mod[4] = {};
};

// False unless the texture is a streaming ABGR or ARGB one.
bool LookOf(SDL_Texture* tex, StreamingLook& look) {
    Uint32 format = 0;
    int access = 0;
    if (SDL_QueryTexture(tex, &format, &access, &look.view.w, &look.view.h) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING || (format != SDL_PIXELFORMAT_ABGR8888 && format != SDL_PIXELFORMAT_ARGB8888))
        return false;
    look.format.format = format;
    SDL_GetTextureBlendMode(tex, &look.blend);
    SDL_GetTextureColorMod(tex, &look.mod[0], &look.mod[1], &look.mod[2]);
    SDL_GetTextureAlphaMod(tex, &look.mod[3]);
    return true;
}

// The software renderer's streaming texture gives its own pixels, not a copy.
bool ViewPixels(SDL_Texture* tex, StreamingLook& look) {
    if (SDL_LockTexture(tex, nullptr, &look.view.pixels, &look.view.pitch) != 0) return false;
    SDL_UnlockTexture(tex);
    look.view.format = &look.format;
    return true;
}

} // namespace

bool SdlRenderer::PlainCopyDirect(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst) {
    // Most of a busy frame is the world's sprites copied 1:1, blended or (the floor, the walls)
    // opaque, and SDL converts their channel order (ABGR) to the target's a pixel at a time
    // through its generic format code; the same arithmetic four at a time costs a fraction.
    // Turns (ARGB) too: then SDL also keeps no blit of them on the target, whose list it walks
    // for every texture freed.
    StreamingLook look;
    if (!LookOf(tex, look)) return false;
    const Uint32 format = look.format.format;
    const SDL_BlendMode blend = look.blend;
    const Uint8* m = look.mod;
    const bool plain = m[0] == 255 && m[1] == 255 && m[2] == 255 && m[3] == 255;
    // Tinted or faded, SDL takes its generic blitter whatever the formats; opaque, only ABGR.
    if (blend != SDL_BLENDMODE_BLEND && !(blend == SDL_BLENDMODE_NONE && plain && format == SDL_PIXELFORMAT_ABGR8888))
        return false;
    SDL_Rect viewport{}, clip{};
    SDL_Surface* s = nullptr;
    if (const Direct d = DirectTarget(s, viewport, clip); d != Direct::Drawable) return d == Direct::AllClipped;
    if (!ViewPixels(tex, look)) return false;
    BandCall call;
    call.kind = plain ? BandCall::Kind::Plain : BandCall::Kind::Copy;
    call.target = s;
    call.src = look.view;
    call.srcFormat = format;
    call.x = dst.x + viewport.x;
    call.y = dst.y + viewport.y;
    call.from = src;
    call.clip = clip;
    call.blended = blend == SDL_BLENDMODE_BLEND;
    std::copy(m, m + 4, call.mod);
    return Straight(call);
}

bool SdlRenderer::StretchCopyDirect(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst) {
    // A zoom draws every sprite in view stretched from a stand-in, which SDL steps through its
    // generic scaled blitter a pixel at a time; the same steps and arithmetic, four at a time.
    // A stretch cut at the target's edge can come out 1:1, and SDL then copies it as one.
    if (src.w == dst.w && src.h == dst.h) return PlainCopyDirect(tex, src, dst);
    StreamingLook look;
    if (!LookOf(tex, look)) return false;
    const SDL_BlendMode blend = look.blend;
    const Uint8* m = look.mod;
    if (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_NONE) return false;
    SDL_Rect viewport{}, clip{};
    SDL_Surface* s = nullptr;
    if (const Direct d = DirectTarget(s, viewport, clip); d != Direct::Drawable) return d == Direct::AllClipped;
    const SDL_Rect to{dst.x + viewport.x, dst.y + viewport.y, dst.w, dst.h};
    SDL_Rect inside{};
    // SDL cuts a stretch that crosses the clip with rounding of its own: that one it draws.
    if (!SDL_IntersectRect(&to, &clip, &inside) || !SDL_RectEquals(&inside, &to)) return false;
    if (!ViewPixels(tex, look)) return false;
    BandCall call;
    call.kind = BandCall::Kind::Stretch;
    call.target = s;
    call.src = look.view;
    call.srcFormat = look.format.format;
    call.from = src;
    call.to = to;
    call.clip = clip;
    call.blended = blend == SDL_BLENDMODE_BLEND;
    std::copy(m, m + 4, call.mod);
    return Straight(call);
}

bool SdlRenderer::SlicedDirect(SDL_Texture* tex, const int sx[4], const int sy[4], int x, int y, const int dx[4],
                               const int dy[4], const uint8_t mod[4]) {
    StreamingLook look;
    if (!LookOf(tex, look) || look.format.format != SDL_PIXELFORMAT_ABGR8888) return false;
    SDL_Rect viewport{}, clip{};
    SDL_Surface* s = nullptr;
    if (const Direct d = DirectTarget(s, viewport, clip); d != Direct::Drawable) return d == Direct::AllClipped;
    if (!ViewPixels(tex, look)) return false;
    FlushFill();
    BandCall call;
    call.kind = BandCall::Kind::Sliced;
    call.target = s;
    call.src = look.view;
    call.srcFormat = look.format.format;
    call.x = x + viewport.x;
    call.y = y + viewport.y;
    call.clip = clip;
    std::copy(mod, mod + 4, call.mod);
    std::copy(sx, sx + 4, call.sx);
    std::copy(sy, sy + 4, call.sy);
    std::copy(dx, dx + 4, call.dx);
    std::copy(dy, dy + 4, call.dy);
    return Straight(call);
}

bool SdlRenderer::Straight(const BandCall& call) {
    // Kept and drawn with the rest of its run in bands, where a band can be drawn on its own
    // (a surface that must be locked cannot: the lock is the surface's, not the band's).
    if (bands_->bands() > 1 && !SDL_MUSTLOCK(call.target) && call.target->w <= 4096) return bands_->Keep(call);
    // Whatever SDL queued goes to the pixels first, so this lands on top of it.
    DrawKept();
    SDL_RenderFlush(renderer_);
    return call.Draw(BlendRows{});
}

void SdlRenderer::DrawKept() {
    if (bands_->empty()) return;
    // SDL's calls queued before the kept ones land first, as they were made first.
    SDL_RenderFlush(renderer_);
    bands_->Draw();
}

SdlRenderer::BandCounts SdlRenderer::bandCounts() const {
    const BandDrawer::Counts c = bands_->counts();
    return BandCounts{c.draws, c.shared, c.calls, c.waitedNs, c.waits};
}

void SdlRenderer::SetDrawingBands(unsigned bands, long long minPixels) {
    DrawKept();
    bands_->SetBands(bands, minPixels < 0 ? BandDrawer::kMinSharedPixels : minPixels);
}

void SdlRenderer::CopyEx(SDL_Texture* tex, const SDL_FRect& dst, double angle, int flip) {
    if (!dry_) {
        FlushFill();
        DrawKept();
        SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    const float r = 0.5f * std::sqrt(dst.w * dst.w + dst.h * dst.h);
    const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
    BeginOp('x', cx - r, cy - r, cx + r, cy + r, OpKind::Whole);
    MixTexture(tex);
    Mix(&dst, sizeof dst);
    Mix(&angle, sizeof angle);
    Mix(&flip, sizeof flip);
}

void SdlRenderer::Fill(const SDL_FRect& r) {
    if (!dry_) {
        // Held back one call: a panel's backdrops often lie on one another (the title's white
        // and its purple), and two translucent layers of one rectangle blend into the pixels
        // as one would, for half the cost of a software fill of the whole view.
        Uint8 c[4] = {};
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawColor(renderer_, &c[0], &c[1], &c[2], &c[3]);
        SDL_GetRenderDrawBlendMode(renderer_, &blend);
        const bool plain = blend == SDL_BLENDMODE_NONE || blend == SDL_BLENDMODE_BLEND;
        const float a = blend == SDL_BLENDMODE_NONE ? 1.0f : static_cast<float>(c[3]) / 255.0f;
        if (pending_.on && plain && pending_.x == r.x && pending_.y == r.y && pending_.w == r.w &&
            pending_.h == r.h) {
            // `over` on `under`: alpha a + b(1 - a), colour (c a + d b (1 - a)) / alpha.
            const float under = pending_.a * (1 - a), out = a + under;
            for (int i = 0; i < 3; ++i)
                pending_.c[i] = out > 0 ? (static_cast<float>(c[i]) * a + pending_.c[i] * under) / out : 0;
            pending_.a = out;
            return;
        }
        FlushFill();
        if (!plain) {
            DrawKept();
            SDL_RenderFillRectF(renderer_, &r);
            return;
        }
        pending_ = {true, r.x, r.y, r.w, r.h, {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])}, a};
        return;
    }
    BeginOp('f', r.x, r.y, r.x + r.w, r.y + r.h, OpKind::Exact);
    MixDrawState();
    Uint8 c[4] = {};
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawColor(renderer_, &c[0], &c[1], &c[2], &c[3]);
    SDL_GetRenderDrawBlendMode(renderer_, &blend);
    if (blend == SDL_BLENDMODE_NONE || (blend == SDL_BLENDMODE_BLEND && c[3] == 255)) {
        // The pixels it surely paints, however SDL rounds its edges, and inside the clip.
        Op& o = ops_.back();
        o.cx0 = o.x0 + 3, o.cy0 = o.y0 + 3, o.cx1 = o.x1 - 4, o.cy1 = o.y1 - 4;
        if (dryClipOn_) {
            o.cx0 = std::max(o.cx0, dryClip_[0]), o.cy0 = std::max(o.cy0, dryClip_[1]);
            o.cx1 = std::min(o.cx1, dryClip_[0] + dryClip_[2]), o.cy1 = std::min(o.cy1, dryClip_[1] + dryClip_[3]);
        }
        o.covers = o.cx1 > o.cx0 && o.cy1 > o.cy0;
    }
    Mix(&r, sizeof r);
}

void SdlRenderer::FlushFill() {
    if (!pending_.on) return;
    pending_.on = false;
    Uint8 was[4] = {};
    SDL_BlendMode wasBlend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawColor(renderer_, &was[0], &was[1], &was[2], &was[3]);
    SDL_GetRenderDrawBlendMode(renderer_, &wasBlend);
    const Uint8 a = ColorByte(pending_.a);
    if (a == 0) return;
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(std::lround(pending_.c[0])), static_cast<Uint8>(std::lround(pending_.c[1])),
                           static_cast<Uint8>(std::lround(pending_.c[2])), a);
    // Blending at full alpha gives the colour itself: a plain fill does the same, faster.
    SDL_SetRenderDrawBlendMode(renderer_, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_FRect r{pending_.x, pending_.y, pending_.w, pending_.h};
    const Uint8 cr = static_cast<Uint8>(std::lround(pending_.c[0])), cg = static_cast<Uint8>(std::lround(pending_.c[1])),
                cb = static_cast<Uint8>(std::lround(pending_.c[2]));
    if (a == 255 || !BlendFillDirect(r, cr, cg, cb, a)) {
        DrawKept();
        SDL_RenderFillRectF(renderer_, &r);
    }
    SDL_SetRenderDrawColor(renderer_, was[0], was[1], was[2], was[3]);
    SDL_SetRenderDrawBlendMode(renderer_, wasBlend);
}

SdlRenderer::Footprint SdlRenderer::footprint() const {
    auto bytes = [](SDL_Texture* t) -> size_t {
        int w = 0, h = 0;
        return t && SDL_QueryTexture(t, nullptr, nullptr, &w, &h) == 0 ? size_t(w) * size_t(h) * 4 : 0;
    };
    auto surfaceBytes = [](const SDL_Surface* s) -> size_t { return s ? size_t(s->h) * size_t(s->pitch) : 0; };
    Footprint f;
    for (const auto& [key, e] : texts_) f.texts += bytes(e.fill) + bytes(e.outline);
    for (const auto& [key, e] : sliced_) f.composed += bytes(e.texture);
    for (const auto& [key, e] : baked_) f.composed += bytes(e.texture);
    for (const TurnSlot& t : turnSlots_) f.turnSlots += bytes(t.texture) + surfaceBytes(t.pixels);
    // Pixels read where they lie (a surface over a texture's own) are the sprites'.
    for (const PixelSource& p : pixelSources_)
        if (!(p.pixels->flags & SDL_PREALLOC)) f.readBack += surfaceBytes(p.pixels);
    return f;
}

SDL_Surface* SdlRenderer::SoftwareTarget() const {
    if (!software_ || SDL_GetRenderTarget(renderer_) != nullptr) return nullptr;
    SDL_Surface* s = surface_;
    if (!s) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        s = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    // A window surface that has not caught up with a resize is not what the renderer draws.
    int w = 0, h = 0;
    if (!s || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || s->w != w || s->h != h) return nullptr;
    return s;
}

SdlRenderer::Direct SdlRenderer::DirectTarget(SDL_Surface*& s, SDL_Rect& viewport, SDL_Rect& clip) const {
    s = SoftwareTarget();
    if (!s) return Direct::No;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    int lw = 0, lh = 0;
    SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
    if (sx != 1 || sy != 1 || lw != 0 || lh != 0) return Direct::No;
    SDL_RenderGetViewport(renderer_, &viewport);
    clip = viewport;
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect c{};
        SDL_RenderGetClipRect(renderer_, &c);
        c.x += viewport.x;
        c.y += viewport.y;
        if (!SDL_IntersectRect(&viewport, &c, &clip)) return Direct::AllClipped;
    }
    return Direct::Drawable;
}

bool SdlRenderer::BlendFillDirect(const SDL_FRect& r, uint8_t red, uint8_t green, uint8_t blue, uint8_t a) {
    // A whole view of translucent fill (a dim behind a panel, a flash) costs SDL's software
    // renderer several milliseconds, a pixel at a time; the same arithmetic four at a time
    // costs a fraction. Only where the renderer's own state maps 1:1 onto the pixels.
    SDL_Rect viewport{}, clip{};
    SDL_Surface* s = nullptr;
    if (const Direct d = DirectTarget(s, viewport, clip); d != Direct::Drawable) return d == Direct::AllClipped;
    // As the software renderer places a float rectangle: truncated, at least a pixel.
    const SDL_Rect d{static_cast<int>(r.x) + viewport.x, static_cast<int>(r.y) + viewport.y,
                     std::max(static_cast<int>(r.w), 1), std::max(static_cast<int>(r.h), 1)};
    BandCall call;
    call.kind = BandCall::Kind::Fill;
    call.target = s;
    call.to = d;
    call.clip = clip;
    call.mod[0] = red, call.mod[1] = green, call.mod[2] = blue, call.mod[3] = a;
    return Straight(call);
}

bool SdlRenderer::BlendCopyDirect(SDL_Surface* pixels, SDL_Texture* tex, const SDL_FRect& dst) {
    // A faded, tinted or stretched blended copy (a panel's picture fading in, a hint pulsing, a
    // card flipping in) goes through SDL's generic blitter, a pixel at a time; the same
    // arithmetic four at a time costs a fraction. Only where the renderer's own state maps 1:1
    // onto the pixels; a stretched copy only inside the clip.
    if (dry_ || !pixels || !tex) return false;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(tex, &blend);
    if (blend != SDL_BLENDMODE_BLEND) return false;
    Uint8 m[4] = {};
    SDL_GetTextureColorMod(tex, &m[0], &m[1], &m[2]);
    SDL_GetTextureAlphaMod(tex, &m[3]);
    return BlendCopyDirect(pixels, m[0], m[1], m[2], m[3], dst);
}

bool SdlRenderer::BlendCopyDirect(SDL_Surface* pixels, uint8_t r, uint8_t g, uint8_t b, uint8_t a, const SDL_FRect& dst) {
    if (dry_ || !pixels) return false;
    SDL_Rect viewport{}, clip{};
    SDL_Surface* s = nullptr;
    if (const Direct d = DirectTarget(s, viewport, clip); d != Direct::Drawable) return d == Direct::AllClipped;
    FlushFill();
    const SDL_Rect to{static_cast<int>(dst.x) + viewport.x, static_cast<int>(dst.y) + viewport.y, static_cast<int>(dst.w),
                      static_cast<int>(dst.h)};
    BandCall call;
    // A stretched copy, as the software path's are: nearest.
    call.kind = to.w == pixels->w && to.h == pixels->h ? BandCall::Kind::Copy : BandCall::Kind::Stretch;
    call.target = s;
    call.src = *pixels;
    call.srcFormat = pixels->format ? pixels->format->format : 0;
    call.x = to.x;
    call.y = to.y;
    call.from = SDL_Rect{0, 0, pixels->w, pixels->h};
    call.to = to;
    call.clip = clip;
    call.mod[0] = r, call.mod[1] = g, call.mod[2] = b, call.mod[3] = a;
    const bool done = Straight(call);
    if (done) ++blendedStraight_;
    return done;
}

void SdlRenderer::FillRects(const SDL_FRect* r, int n) {
    if (!dry_) {
        FlushFill();
        DrawKept();
        SDL_RenderFillRectsF(renderer_, r, n);
        return;
    }
    float x0 = 1e7f, y0 = 1e7f, x1 = -1e7f, y1 = -1e7f;
    for (int i = 0; i < n; ++i) {
        x0 = std::min(x0, r[i].x), y0 = std::min(y0, r[i].y);
        x1 = std::max(x1, r[i].x + r[i].w), y1 = std::max(y1, r[i].y + r[i].h);
    }
    BeginOp('F', x0, y0, x1, y1, OpKind::Exact);
    MixDrawState();
    Mix(r, sizeof *r * static_cast<size_t>(n));
}

void SdlRenderer::Geometry(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx, int ni) {
    if (!dry_) {
        FlushFill();
        DrawKept();
        SDL_RenderGeometry(renderer_, tex, v, nv, idx, ni);
        return;
    }
    float x0 = 1e7f, y0 = 1e7f, x1 = -1e7f, y1 = -1e7f;
    for (int i = 0; i < nv; ++i) {
        x0 = std::min(x0, v[i].position.x), y0 = std::min(y0, v[i].position.y);
        x1 = std::max(x1, v[i].position.x), y1 = std::max(y1, v[i].position.y);
    }
    BeginOp('g', x0, y0, x1, y1, OpKind::Whole);
    MixTexture(tex);
    Mix(v, sizeof *v * static_cast<size_t>(nv));
    Mix(idx, sizeof *idx * static_cast<size_t>(ni));
}

void SdlRenderer::SetClip(const SDL_Rect* clip) {
    if (!dry_) {
        FlushFill();
        if (!clipToDirty_) {
            SDL_RenderSetClipRect(renderer_, clip);
            return;
        }
        const SDL_Rect dirty{dirty_[0], dirty_[1], dirty_[2], dirty_[3]};
        SDL_Rect c = dirty;
        if (clip && !SDL_IntersectRect(clip, &dirty, &c)) c = SDL_Rect{dirty.x, dirty.y, 0, 0};
        SDL_RenderSetClipRect(renderer_, &c);
        return;
    }
    BeginOp('k', 0, 0, 0, 0, OpKind::State);
    dryClipOn_ = clip != nullptr;
    if (clip) dryClip_ = {clip->x, clip->y, clip->w, clip->h};
    if (clip) Mix(clip, sizeof *clip);
}

void SdlRenderer::Pass(const engine::World& world) {
    placeholders_ = 0;
    PixelRect view = TargetView(renderer_);
    engine::Vec2 camPos{};
    float camSize = 5;
    engine::Color bg{0, 0, 0, 1};
    if (engine::Camera* cam = world.mainCamera()) {
        camPos = cam->transform().position().xy();
        camSize = cam->orthographicSize;
        bg = cam->background;
    }
    map_ = ViewMapping(view, camPos, camSize);
    sprites_.SetScene(world.sceneLoads());
    // A camera changing size (the death zoom) changes every sprite's size each frame.
    zooming_ = haveCamSize_ && camSize != lastCamSize_;
    sprites_.SetSizesMoving(zooming_);
    if (zooming_) {
        // A smaller camera shows the world larger: steps ahead are the larger ones.
        zoomDirection_ = camSize < lastCamSize_ ? 1 : -1;
        settleFrames_ = kZoomSettleFrames;
    }
    if (!dry_) {
        if (!zooming_ && settleFrames_ > 0) --settleFrames_;
        lastCamSize_ = camSize;
        haveCamSize_ = true;
    }

    // The whole drawable, as it is now: a renderer that missed a resize (a fullscreen toggle
    // without a window manager) would otherwise keep drawing into the old size.
    if (!dry_) SDL_RenderSetViewport(renderer_, nullptr);
    SetClip(nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_Rect clip{view.x, view.y, view.w, view.h};
    if (view.w <= 0 || view.h <= 0) {
        if (!dry_) {
            FlushFill();
            DrawKept();
            SDL_RenderClear(renderer_);
        }
        if (dry_) BeginOp('0', 0, 0, 0, 0, OpKind::State);
        return;
    }
    // Only the bars: the view is filled next, and a software frame pays for every pixel.
    int tw = 0, th = 0;
    SDL_GetRendererOutputSize(renderer_, &tw, &th);
    SDL_Rect bars[4] = {{0, 0, tw, view.y}, {0, view.y + view.h, tw, th - view.y - view.h},
                        {0, view.y, view.x, view.h}, {view.x + view.w, view.y, tw - view.x - view.w, view.h}};
    for (const SDL_Rect& b : bars)
        if (b.w > 0 && b.h > 0) Fill(SDL_FRect{static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(b.w), static_cast<float>(b.h)});
    SDL_SetRenderDrawColor(renderer_, ColorByte(bg.r), ColorByte(bg.g), ColorByte(bg.b), 255);
    Fill(SDL_FRect{static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w), static_cast<float>(clip.h)});
    // Nothing of either layer spills into the bars.
    SetClip(&clip);
    CollectCanvases(world);
    // Made ahead, the world under a cover counts too: it shows the moment the cover goes, and
    // sprites start with small stand-ins only.
    if (coverRoot_ == 0 || aheadSizes_) DrawWorld(world);
    DrawCanvases(world);
    SetClip(nullptr);
    // The frame is whole before anyone reads it (a present, a read-back).
    if (!dry_) {
        FlushFill();
        DrawKept();
    }
}

void SdlRenderer::DrawWorld(const engine::World& world) {
    const auto& sprites = world.sprites();
    const auto& systems = world.particles();
    items_.clear();
    for (size_t i = 0; i < sprites.size(); ++i)
        if (sprites[i]->isActiveAndEnabled() && !sprites[i]->sprite.empty())
            items_.push_back({sprites[i]->sortingOrder, 0, i});
    for (size_t i = 0; i < systems.size(); ++i)
        if (systems[i]->isActiveAndEnabled() && !systems[i]->uiLayer && !systems[i]->live().empty())
            items_.push_back({systems[i]->sortingOrder, 1, i});
    // Sprites come before particle systems and each in registry order: sorting by (order,
    // kind, index) is the stable sort by order, without the buffer std::stable_sort allocates.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.kind != b.kind ? a.kind < b.kind : a.index < b.index;
    });
    for (const Item& it : items_) {
        if (it.kind == 0) DrawSprite(*sprites[it.index]);
        else DrawParticles(*systems[it.index]);
    }
}

void SdlRenderer::DrawSprite(const engine::SpriteRenderer& sr) {
    const engine::Color& c = sr.color;
    if (!(c.a > 0)) return;
    engine::Vec2 ds = sr.DrawSize();
    engine::Vec3 ls = sr.transform().lossyScale();
    float ww = ds.x * ls.x, wh = ds.y * ls.y;
    bool fx = sr.flipX != (ww < 0), fy = sr.flipY != (wh < 0);
    float pw = std::fabs(ww) * map_.pixelsPerUnit(), ph = std::fabs(wh) * map_.pixelsPerUnit();
    if (pw < 0.25f || ph < 0.25f) return;
    engine::Vec2 p = map_.WorldToPixel(sr.transform().position().xy());
    if (Culled(map_, p.x, p.y, 0.5f * std::sqrt(pw * pw + ph * ph))) return;
    SpriteCache::Texture tex;
    float need = std::max(pw, ph);
    if (software_ && settleFrames_ > 0) {
        // A zoom on the software path: sizes come in steps of the camera's scale, made ahead
        // on the workers, and each sprite draws 1:1 from its step, a little off its exact size,
        // instead of stretching a stand-in (several times dearer) every frame.
        const float ppu = map_.pixelsPerUnit();
        const float step = ZoomStep(ppu, 0);
        const int stepSide = static_cast<int>(std::lround(need * step / ppu));
        // A sprite as large as the floor takes no steps: three or four of its sizes held at
        // once (drawn, made ahead, being made) were most of the zoom's memory. It stretches
        // from the size in hand, its own before the zoom, until the exact size of the zoom's
        // end comes in; a stand-in far smaller than the sprite is not stretched so far.
        bool stretched = false;
        if (pw * ph >= static_cast<float>(SpriteCache::kInPlacePixels)) {
            tex = sprites_.Get(sr.sprite, need, SpriteCache::Fit::Exact);
            stretched = tex && 2.0f * static_cast<float>(std::max(tex.w, tex.h)) >= need;
            if (!stretched) tex = {};
        }
        if (!stretched && zooming_) {
            tex = sprites_.Cached(sr.sprite, stepSide);
            for (int j = 1; j <= kZoomAhead; ++j)
                sprites_.Ahead(sr.sprite, static_cast<int>(std::lround(need * ZoomStep(ppu, j * zoomDirection_) / ppu)));
        } else if (!stretched) {
            // Settling: the exact size is asked for (and queued), and drawn once it is there;
            // the step is asked for only until then, so that the cache can let it go.
            SpriteCache::Texture exact = sprites_.Get(sr.sprite, need, SpriteCache::Fit::Exact);
            if (exact && std::fabs(static_cast<float>(std::max(exact.w, exact.h)) - need) <= 1.0f) tex = exact;
            else tex = sprites_.Cached(sr.sprite, stepSide);
        }
        if (tex && !stretched) need = static_cast<float>(std::max(tex.w, tex.h));
    }
    const SpriteCache::Fit fit = software_ ? SpriteCache::Fit::Exact : SpriteCache::Fit::Bucket;
    if (!tex && aheadSizes_) {
        aheadSizes_->push_back({sr.sprite, need, fit});
        return;
    }
    if (!tex) tex = sprites_.Get(sr.sprite, need, fit);
    if (!tex) {
        DrawPlaceholder(p.x, p.y, pw, ph);
        return;
    }
    float rot = sr.transform().rotation();
    rot -= 360.0f * std::floor(rot / 360.0f);
    const bool turned = rot >= 0.01f && rot <= 359.99f;
    SpriteCache::Prepare(tex, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a), turned);
    SDL_FRect dst{p.x - pw * 0.5f, p.y - ph * 0.5f, pw, ph};
    if (software_ && std::fabs(static_cast<float>(std::max(tex.w, tex.h)) - need) <= 1.0f) {
        // The texture is this size give or take a pixel: a 1:1 copy on whole pixels.
        dst = {std::round(p.x - static_cast<float>(tex.w) * 0.5f), std::round(p.y - static_cast<float>(tex.h) * 0.5f),
               static_cast<float>(tex.w), static_cast<float>(tex.h)};
    } else if (software_) {
        // The software renderer truncates; whole-pixel edges keep neighbours (walls) seamless.
        float x0 = std::round(dst.x), y0 = std::round(dst.y);
        dst = {x0, y0, std::round(dst.x + dst.w) - x0, std::round(dst.y + dst.h) - y0};
    }
    if (!fx && !fy && !turned) {
        Copy(tex.texture, nullptr, dst);
        return;
    }
    int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
    if (software_ && CopyTurned(sr.sprite, tex, need, p, turned ? -rot : 0.0f, fx, fy, c)) return;
    // SDL turns clockwise on a y-down screen; the world turns counter-clockwise.
    CopyEx(tex.texture, dst, -rot, flip);
}

bool SdlRenderer::CopyTurned(std::string_view sprite, const SpriteCache::Texture& upright, float need, engine::Vec2 p,
                             float degrees, bool fx, bool fy, const engine::Color& c) {
    // Turned or flipped ahead from the texture in hand and cached: a plain copy instead of a
    // rotation per draw, scaled (nearest, no temporary surface) when that texture is a
    // stand-in of another size.
    const int side = std::max(upright.w, upright.h);
    if (side <= 0) return false;
    const float k = std::fabs(need - static_cast<float>(side)) <= 1.0f ? 1.0f : need / static_cast<float>(side);
    const uint8_t r = ColorByte(c.r), g = ColorByte(c.g), b = ColorByte(c.b), a = ColorByte(c.a);
    const unsigned look = (r != 255 || g != 255 || b != 255 ? 1u : 0u) | (a != 255 ? 2u : 0u) | (k != 1.0f ? 4u : 0u);
    // New turns are made for a texture of the drawn size and for small stand-ins (particles,
    // a sprite whose size keeps changing); a large stand-in, or any size during a zoom, is a
    // size of a moment: turning it would cost more than the copy it saves and fill the cache.
    const bool make = settleFrames_ == 0 && (k == 1.0f || side <= kTurnStandInSide);
    SpriteCache::Texture t = sprites_.GetTurned(sprite, side, degrees, fx, fy, look, make);
    if (!t) return false;
    SpriteCache::Prepare(t, r, g, b, a, true);
    const float w = std::round(static_cast<float>(t.w) * k), h = std::round(static_cast<float>(t.h) * k);
    if (w < 1 || h < 1) return true;
    Copy(t.texture, nullptr, SDL_FRect{std::round(p.x - w * 0.5f), std::round(p.y - h * 0.5f), w, h}, false, k != 1.0f);
    return true;
}

SDL_Texture* SdlRenderer::Disc() {
    if (disc_) return disc_;
    const int n = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < n; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // A solid disc with a one-pixel soft rim.
            float a = engine::Clamp01((1 - d) * n * 0.5f);
            row[x] = (static_cast<Uint32>(ColorByte(a)) << 24) | 0x00ffffffu;
        }
    }
    disc_ = SDL_CreateTextureFromSurface(renderer_, s);
    ++textTextures_;
    SDL_FreeSurface(s);
    if (disc_) {
        SDL_SetTextureBlendMode(disc_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(disc_, SDL_ScaleModeLinear);
    }
    return disc_;
}

void SdlRenderer::DrawParticles(const engine::ParticleSystem& ps) {
    const float ppu = map_.pixelsPerUnit();
    const SvgSource* src = sprites_.library().Find(ps.sprite);
    // The engine's default name means a plain disc; any other missing name is a content slip.
    if (!src && ps.sprite != "particle")
        sprites_.library().ReportOnce(ps.sprite, "sprites: no particle sprite '" + ps.sprite + "'; drawing discs");
    float aspect = src ? src->width / std::max(src->height, 1e-3f) : 1;
    for (const engine::ParticleSystem::Particle& q : ps.live()) {
        float left = q.life - q.age;
        float fade = q.life > 0 ? engine::Clamp01(left / (q.life * kParticleFade)) : 0;
        float a = q.color.a * fade;
        if (!(a > 0)) continue;
        float side = q.size * ppu;
        float pw = aspect >= 1 ? side : side * aspect, ph = aspect >= 1 ? side / aspect : side;
        if (pw < 0.25f || ph < 0.25f) continue;
        engine::Vec2 p = map_.WorldToPixel(q.pos);
        if (Culled(map_, p.x, p.y, side)) continue;
        SDL_Texture* tex = nullptr;
        SpriteCache::Texture held;
        if (src) {
            held = sprites_.Get(ps.sprite, side);
            tex = held.texture;
        }
        bool turn = tex != nullptr;
        if (!tex) {
            tex = Disc();
            if (!tex) continue;
            SDL_SetTextureColorMod(tex, ColorByte(q.color.r), ColorByte(q.color.g), ColorByte(q.color.b));
            SDL_SetTextureAlphaMod(tex, ColorByte(a));
        }
        SDL_FRect dst{p.x - pw * 0.5f, p.y - ph * 0.5f, pw, ph};
        if (turn && std::fabs(q.angle) > 0.01f && software_ &&
            CopyTurned(ps.sprite, held, side, p, -q.angle, false, false,
                       engine::Color{q.color.r, q.color.g, q.color.b, a}))
            continue;
        // Tinted here, not before: a turned particle draws another texture, and changing this
        // one's tint for nothing would make SDL build its blit again.
        if (turn) SpriteCache::Prepare(held, ColorByte(q.color.r), ColorByte(q.color.g), ColorByte(q.color.b), ColorByte(a), true);
        if (turn && std::fabs(q.angle) > 0.01f)
            CopyEx(tex, dst, -q.angle, SDL_FLIP_NONE);
        else
            Copy(tex, nullptr, dst);
    }
}

void SdlRenderer::DrawPlaceholder(float cx, float cy, float w, float h) {
    ++placeholders_;
    w = std::max(w, 8.0f);
    h = std::max(h, 8.0f);
    SDL_FRect r{cx - w * 0.5f, cy - h * 0.5f, w, h};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, 255, 0, 255, 60);
    Fill(r);
    SDL_SetRenderDrawColor(renderer_, 255, 0, 255, 255);
    float t = std::max(2.0f, std::min(w, h) * 0.06f);
    SDL_FRect edges[4] = {{r.x, r.y, r.w, t}, {r.x, r.y + r.h - t, r.w, t}, {r.x, r.y, t, r.h}, {r.x + r.w - t, r.y, t, r.h}};
    FillRects(edges, 4);
}

} // namespace platform
