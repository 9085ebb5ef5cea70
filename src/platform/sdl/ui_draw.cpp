// The UI layer of SdlRenderer: canvases, images, buttons and texts.
#include "platform/sdl/renderer.h"
#include "platform/sdl/band_draw.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/text_render.h"
#include "platform/sdl/turn_scaled.h"

#include "engine/render.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace platform {

namespace {

constexpr float kPressedShade = 0.75f;   // a pressed button without a pressed sprite
constexpr float kDisabledShade = 0.55f;  // a button that cannot be clicked, without its sprite
constexpr uint64_t kTextKeepFrames = 600;
// What is made for a moment or for a panel while it stays (turns, pixels read back, pictures
// put together) goes two seconds after its last use: a panel shown again makes it again, once.
constexpr uint64_t kMomentKeepFrames = 120;
// px: a turned interface image larger than this is scaled and turned in one pass (a turn
// kept at 2-degree steps would cost a whole frame to make at this size).
constexpr float kTurnInOnePassSide = 160;

struct Box { float x, y, w, h; };  // pixels, y down

// FNV-1a over the bytes of each value, for the keys of kept textures.
struct KeyHash {
    uint64_t h = 0xcbf29ce484222325ull;
    template <class T>
    KeyHash& operator<<(const T& v) {
        const auto* b = reinterpret_cast<const unsigned char*>(&v);
        for (size_t i = 0; i < sizeof v; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
        return *this;
    }
};

engine::Color Shade(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

SDL_Color ToSdl(engine::Color c) { return {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)}; }

// The clockwise sweep of a rectangle from its top centre, as a triangle fan.
void RadialFan(const Box& b, float amount, SDL_Color col, std::vector<SDL_Vertex>& verts, std::vector<int>& idx) {
    const float cx = b.x + b.w * 0.5f, cy = b.y + b.h * 0.5f, hw = b.w * 0.5f, hh = b.h * 0.5f;
    auto vertexAt = [&](float px, float py) {
        SDL_Vertex v;
        v.position = {px, py};
        v.color = col;
        v.tex_coord = {b.w > 0 ? (px - b.x) / b.w : 0, b.h > 0 ? (py - b.y) / b.h : 0};
        return v;
    };
    auto pointAt = [&](float deg) {
        float a = deg * engine::kDegToRad;
        float dx = std::sin(a), dy = -std::cos(a);
        float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
        float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
        float t = std::min(tx, ty);
        return vertexAt(cx + dx * t, cy + dy * t);
    };
    float end = engine::Clamp01(amount) * 360;
    float corner = std::atan2(hw, hh) * engine::kRadToDeg;
    float angles[6] = {0};
    int n = 1;
    for (float c : {corner, 180 - corner, 180 + corner, 360 - corner})
        if (c > 0 && c < end) angles[n++] = c;
    angles[n++] = end;
    verts.clear();
    idx.clear();
    verts.push_back(vertexAt(cx, cy));
    for (int i = 0; i < n; ++i) verts.push_back(pointAt(angles[i]));
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i + 1);
    }
}

// What a button's state makes of its image: its own sprite for the state, else a shade.
struct ImageLook {
    std::string_view sprite;
    engine::Color color;
};

ImageLook LookOf(const engine::Image& img) {
    ImageLook look{img.sprite, img.color};
    if (const auto* b = img.gameObject().GetComponent<engine::Button>()) {
        if (!b->interactable) {
            if (!b->disabledSprite.empty()) look.sprite = b->disabledSprite;
            else look.color = Shade(look.color, kDisabledShade);
        } else if (b->pressed) {
            if (!b->pressedSprite.empty()) look.sprite = b->pressedSprite;
            else look.color = Shade(look.color, kPressedShade);
        } else if (!b->normalSprite.empty()) {
            look.sprite = b->normalSprite;
        }
    }
    return look;
}

Box PixelBox(const ViewMapping& map, engine::Vec2 center, engine::Vec2 half) {
    const float ppc = map.pixelsPerCanvasUnit();
    const engine::Vec2 pc = map.CanvasToPixel(center);
    return {pc.x - half.x * ppc, pc.y - half.y * ppc, half.x * 2 * ppc, half.y * 2 * ppc};
}

// The largest box of the sprite's proportions inside `box`, centred.
Box FitAspect(const Box& box, engine::Vec2 authored) {
    if (!(authored.x > 0 && authored.y > 0)) return box;
    float k = std::min(box.w / authored.x, box.h / authored.y);
    float w = authored.x * k, h = authored.y * k;
    return {box.x + (box.w - w) * 0.5f, box.y + (box.h - h) * 0.5f, w, h};
}

// A texture made for the box within a pixel of it is drawn 1:1, on whole pixels.
Box SnapToTexture(const Box& box, const SpriteCache::Texture& tex) {
    if (std::fabs(static_cast<float>(tex.w) - box.w) > 1 || std::fabs(static_cast<float>(tex.h) - box.h) > 1) return box;
    return {std::round(box.x + (box.w - static_cast<float>(tex.w)) * 0.5f),
            std::round(box.y + (box.h - static_cast<float>(tex.h)) * 0.5f), static_cast<float>(tex.w),
            static_cast<float>(tex.h)};
}

// Borders keep their authored thickness in canvas units; the middle stretches.
struct SliceGrid {
    int sx[4], sy[4];    // the texture's cuts
    float dx[4], dy[4];  // where they land, on whole pixels
};

SliceGrid Slices(const Box& box, const SpriteCache::Texture& tex, engine::Vec2 authored, float border, float ppc) {
    float texPerUnit = authored.x > 0 ? static_cast<float>(tex.w) / authored.x : 1;
    int sb = std::clamp(static_cast<int>(std::lround(border * texPerUnit)), 0, std::min(tex.w, tex.h) / 2);
    float db = std::min({border * ppc, box.w * 0.5f, box.h * 0.5f});
    // Edges on whole pixels, so the pieces meet without a seam on any renderer.
    return {{0, sb, tex.w - sb, tex.w},
            {0, sb, tex.h - sb, tex.h},
            {std::round(box.x), std::round(box.x + db), std::round(box.x + box.w - db), std::round(box.x + box.w)},
            {std::round(box.y), std::round(box.y + db), std::round(box.y + box.h - db), std::round(box.y + box.h)}};
}

template <class Put>
void PutSlices(const SliceGrid& g, Put&& put) {
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            SDL_Rect src{g.sx[i], g.sy[j], g.sx[i + 1] - g.sx[i], g.sy[j + 1] - g.sy[j]};
            if (src.w <= 0 || src.h <= 0) continue;
            put(&src, {g.dx[i], g.dy[j], g.dx[i + 1] - g.dx[i], g.dy[j + 1] - g.dy[j]});
        }
}

// A bar filled from the left or from the bottom, `amount` of the way.
template <class Put>
void PutBar(engine::Image::FillMethod method, const Box& box, const SpriteCache::Texture& tex, float amount, Put&& put) {
    if (method == engine::Image::FillMethod::Horizontal) {
        SDL_Rect src{0, 0, static_cast<int>(std::lround(static_cast<float>(tex.w) * amount)), tex.h};
        put(tex ? &src : nullptr, {box.x, box.y, box.w * amount, box.h});
    } else {
        int sh = static_cast<int>(std::lround(static_cast<float>(tex.h) * amount));
        SDL_Rect src{0, tex.h - sh, tex.w, sh};
        put(tex ? &src : nullptr, {box.x, box.y + box.h * (1 - amount), box.w, box.h * amount});
    }
}

} // namespace

void SdlRenderer::CollectCanvases(const engine::World& world) {
    // Scratch kept between frames, and a sort that needs no buffer: the roots come in
    // creation order, so (order, position) sorts them as a stable sort by order would.
    world.CanvasRootsInto(rootScratch_);
    canvasRoots_.clear();
    for (size_t i = 0; i < rootScratch_.size(); ++i) {
        engine::Canvas* c = rootScratch_[i];
        engine::GameObject* r = &c->gameObject();
        if (c->enabled() && r->activeInHierarchy()) canvasRoots_.push_back({c->sortingOrder, i, r});
    }
    std::sort(canvasRoots_.begin(), canvasRoots_.end(), [](const CanvasRoot& a, const CanvasRoot& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
    // The topmost canvas with an opaque plain image over the whole view near its root (the
    // title's backdrop): nothing drawn before it shows, and a software frame pays for every
    // pixel of it (and for the sizes a breathing picture under it would ask for).
    coverRoot_ = 0;
    const PixelRect v = map_.view();
    auto covers = [&](const engine::GameObject& g) {
        if (!g.activeInHierarchy()) return false;
        const auto* img = g.GetComponent<engine::Image>();
        const auto* rect = g.GetComponent<engine::UIRect>();
        if (!img || !rect || !img->enabled() || img->type != engine::Image::Type::Simple) return false;
        const ImageLook look = LookOf(*img);
        if (!look.sprite.empty() || ColorByte(look.color.a) != 255) return false;
        const Box b = PixelBox(map_, rect->CanvasCenter(), rect->CanvasHalfSize());
        // As the software renderer places a float rectangle: truncated.
        const int x = static_cast<int>(b.x), y = static_cast<int>(b.y);
        return x <= v.x && y <= v.y && x + static_cast<int>(b.w) >= v.x + v.w && y + static_cast<int>(b.h) >= v.y + v.h;
    };
    for (size_t k = canvasRoots_.size(); k-- > 0;) {
        const engine::Transform& root = canvasRoots_[k].root->transform();
        bool found = covers(root.gameObject());
        for (const engine::Transform* child : root.children()) {
            if (found) break;
            found = covers(child->gameObject());
            for (const engine::Transform* grandchild : child->children()) found = found || covers(grandchild->gameObject());
        }
        if (found) {
            coverRoot_ = k + 1;
            return;
        }
    }
}

void SdlRenderer::DrawCanvases(const engine::World& world) {
    // Particle systems of the UI layer, each after the last canvas at or below its order.
    const auto& systems = world.particles();
    uiParticles_.clear();
    for (size_t i = 0; i < systems.size(); ++i)
        if (systems[i]->uiLayer && systems[i]->isActiveAndEnabled() && !systems[i]->live().empty())
            uiParticles_.push_back({systems[i]->sortingOrder, 1, i});
    std::sort(uiParticles_.begin(), uiParticles_.end(), [&](const Item& a, const Item& b) {
        const int ca = systems[a.index]->uiCanvasOrder, cb = systems[b.index]->uiCanvasOrder;
        if (ca != cb) return ca < cb;
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
    size_t next = 0;
    auto particlesUpTo = [&](long order, bool hidden) {
        for (; next < uiParticles_.size() && systems[uiParticles_[next].index]->uiCanvasOrder <= order; ++next)
            if (!hidden) DrawParticles(*systems[uiParticles_[next].index]);
    };
    for (size_t k = 0; k < canvasRoots_.size(); ++k) {
        const CanvasRoot& c = canvasRoots_[k];
        // Under the cover: the canvases before its own, and the particles below it.
        const bool hidden = coverRoot_ > 0 && k + 1 < coverRoot_;
        particlesUpTo(static_cast<long>(c.order) - 1, coverRoot_ > 0 && k < coverRoot_);
        if (!hidden) DrawTree(c.root->transform());
        // A panel under the title's backdrop shows the moment the title goes: walked ahead,
        // its texts are laid out with the rest and its pictures' sizes made on the workers,
        // not all in that frame (sliced panels, which a frame rasterises at once) nor drawn
        // from the small stand-ins sprites start with.
        else if (aheadSizes_) DrawTree(c.root->transform());
        else if (dry_ && frame_ % 60 == 0) {
            // Kept while covered, or a title left alone for long would see them evicted.
            keeping_ = true;
            DrawTree(c.root->transform());
            keeping_ = false;
        }
    }
    particlesUpTo(std::numeric_limits<long>::max(), false);
}

void SdlRenderer::DrawTree(const engine::Transform& t) {
    const engine::GameObject& g = t.gameObject();
    if (!g.activeInHierarchy()) return;
    for (const auto& comp : g.components()) {
        if (!comp->enabled()) continue;
        if (const auto* img = dynamic_cast<const engine::Image*>(comp.get())) {
            if (!keeping_) DrawImage(*img);
        } else if (const auto* text = dynamic_cast<const engine::Text*>(comp.get())) {
            DrawText(*text);
        }
    }
    for (const engine::Transform* child : t.children()) DrawTree(*child);
}

bool SdlRenderer::Recurring::Met(uint64_t key, uint64_t now) {
    if (frame != now) {
        asked[1] = frame + 1 == now || acrossUndrawn ? asked[0] : std::array<uint64_t, 128>{};
        asked[0] = {};
        frame = now;
    }
    bool again = false;
    for (uint64_t k : asked[1]) again = again || k == key;
    for (uint64_t& k : asked[0])
        if (k == 0 || k == key) {
            k = key;
            break;
        }
    return again;
}

template <class DrawInto>
SDL_Texture* SdlRenderer::DrawIntoNew(int w, int h, DrawInto&& draw) {
    SDL_Texture* whole = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!whole) return nullptr;
    FlushFill();
    DrawKept();
    SDL_Texture* before = SDL_GetRenderTarget(renderer_);
    Uint8 was[4] = {};
    SDL_BlendMode wasBlend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawColor(renderer_, &was[0], &was[1], &was[2], &was[3]);
    SDL_GetRenderDrawBlendMode(renderer_, &wasBlend);
    const bool ok = SDL_SetRenderTarget(renderer_, whole) == 0;
    if (ok) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        draw();
        SDL_RenderFlush(renderer_);
    }
    SDL_SetRenderTarget(renderer_, before);
    SDL_SetRenderDrawColor(renderer_, was[0], was[1], was[2], was[3]);
    SDL_SetRenderDrawBlendMode(renderer_, wasBlend);
    if (!ok) {
        SDL_DestroyTexture(whole);
        return nullptr;
    }
    SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);
    return whole;
}

template <class DrawInto>
SDL_Texture* SdlRenderer::Baked(uint64_t key, int w, int h, DrawInto&& draw) {
    // It draws what the pieces draw: the walk that only fingerprints the frame sees the pieces
    // either way, so making or dropping one is no change on screen.
    if (dry_) return nullptr;
    if (auto it = baked_.find(key); it != baked_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture;
    }
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    // Made only for a copy asked for in two frames in a row: a fade or a growing panel changes
    // it in every frame, and would pay for the making each time.
    if (!bakedAsked_.Met(key, frame_)) return nullptr;
    SDL_Texture* whole = DrawIntoNew(w, h, draw);
    if (!whole) return nullptr;
    baked_.emplace(key, BakedEntry{whole, frame_});
    return whole;
}

// Draws `tex` into the current target at `dst` as it is, its tint applied and its alpha
// copied, not blended, with the scaling of the software path's copies (nearest).
static void CopyAsIs(SDL_Renderer* r, SDL_Texture* tex, const SDL_Rect& dst) {
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(tex, &blend);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(tex, &scale);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    SDL_RenderCopy(r, tex, nullptr, &dst);
    SDL_SetTextureScaleMode(tex, scale);
    SDL_SetTextureBlendMode(tex, blend);
}

void SdlRenderer::DrawImage(const engine::Image& img) {
    const ImageLook look = LookOf(img);
    const std::string_view sprite = look.sprite;
    const engine::Color col = look.color;
    if (!(col.a > 0)) return;

    const float ppc = map_.pixelsPerCanvasUnit();
    // Without a rect the sprite shows at its authored size.
    const auto* rect = img.gameObject().GetComponent<engine::UIRect>();
    Box box = PixelBox(map_, rect ? rect->CanvasCenter() : img.transform().position().xy(),
                       rect ? rect->CanvasHalfSize() : sprites_.AuthoredSize(sprite) * 0.5f);
    if (box.w < 0.25f || box.h < 0.25f) return;
    const SDL_Color sc = ToSdl(col);
    const bool filled = img.type == engine::Image::Type::Filled;
    const float amount = engine::Clamp01(img.fillAmount);
    if (filled && amount <= 0) return;

    SpriteCache::Texture tex;
    engine::Vec2 authored = sprites_.AuthoredSize(sprite);
    const bool simple = img.type == engine::Image::Type::Simple;
    if (simple && img.preserveAspect) box = FitAspect(box, authored);
    const float rot = img.transform().rotation();
    const bool turned = simple && std::fabs(std::remainder(rot, 360.0f)) > 0.01f;
    if (!sprite.empty()) {
        float need = img.type == engine::Image::Type::Sliced ? std::max(authored.x, authored.y) * ppc
                                                             : std::max(box.w, box.h);
        // Sliced images stretch anyway; the rest draw 1:1 on the software renderer.
        bool exact = software_ && img.type != engine::Image::Type::Sliced;
        const SpriteCache::Fit fit = exact ? SpriteCache::Fit::Exact : SpriteCache::Fit::Bucket;
        if (aheadSizes_) {
            aheadSizes_->push_back({sprite, need, fit});
            return;
        }
        tex = sprites_.Get(sprite, need, fit);
        if (!tex) {
            DrawPlaceholder(box.x + box.w * 0.5f, box.y + box.h * 0.5f, box.w, box.h);
            return;
        }
        SpriteCache::Prepare(tex, sc.r, sc.g, sc.b, sc.a, turned || img.type == engine::Image::Type::Sliced);
        if (exact) box = SnapToTexture(box, tex);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, sc.r, sc.g, sc.b, sc.a);
    }
    auto put = [&](SDL_Rect* src, const SDL_FRect& dst) {
        if (dst.w <= 0 || dst.h <= 0) return;
        if (tex) Copy(tex.texture, src, dst);
        else Fill(dst);
    };

    if (simple || (img.type == engine::Image::Type::Sliced && !tex)) {
        SDL_FRect dst{box.x, box.y, box.w, box.h};
            if (tex && turned) {
            if (software_ && std::max(box.w, box.h) > kTurnInOnePassSide &&
                CopyTurnedScaled(sprite, tex, box.x + box.w * 0.5f, box.y + box.h * 0.5f, box.w, box.h, -rot, col))
                return;
            if (software_ && CopyTurned(sprite, tex, std::max(box.w, box.h), {box.x + box.w * 0.5f, box.y + box.h * 0.5f},
                                        -rot, false, false, col))
                return;
            CopyEx(tex.texture, dst, -rot, SDL_FLIP_NONE);
        }
        else if (tex && software_) {
            // As the software copy places it: truncated to whole pixels.
            const SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
            const bool scaled = d.w != tex.w || d.h != tex.h;
            const bool tinted = sc.r != 255 || sc.g != 255 || sc.b != 255 || sc.a != 255;
            SDL_Texture* baked = nullptr;
            if (scaled || tinted)
                baked = Baked((KeyHash{} << std::hash<std::string_view>{}(sprite) << tex.texture << tex.w << tex.h << d.w << d.h
                                         << sc)
                                  .h,
                              d.w, d.h, [&] { CopyAsIs(renderer_, tex.texture, SDL_Rect{0, 0, d.w, d.h}); });
            if (baked) {
                // An opaque picture stays a plain copy, as Prepare would have it.
                SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
                SDL_GetTextureBlendMode(tex.texture, &blend);
                SDL_SetTextureBlendMode(baked, blend);
                Copy(baked, nullptr, SDL_FRect{static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.w),
                                               static_cast<float>(d.h)});
            } else if ((scaled || tinted) && !dry_ &&
                       drawnAgain_.Met(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(tex.texture)), drawn_) &&
                       BlendCopyDirect(PixelsOf(sprite, tex), tex.texture,
                                       SDL_FRect{static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.w),
                                                 static_cast<float>(d.h)})) {
                // Drawn: fading or growing, so not the same two frames running.
            } else {
                put(nullptr, dst);
            }
        }
        else put(nullptr, dst);
        return;
    }

    if (img.type == engine::Image::Type::Sliced) {
        const SliceGrid g = Slices(box, tex, authored, img.sliceBorder, ppc);
        if (software_) {
            const uint8_t mod[4] = {sc.r, sc.g, sc.b, sc.a};
            if (SlicedWhole(tex.texture, g.sx, g.sy, g.dx, g.dy, mod)) return;
        }
        // While a panel grows, its middle is the largest stretched piece: where those pixels are
        // all opaque and the panel is not faded, it is copied without blending (the same pixels),
        // which SDL stretches several times faster.
        const SDL_Rect middle{g.sx[1], g.sy[1], g.sx[2] - g.sx[1], g.sy[2] - g.sy[1]};
        const bool plainMiddle = software_ && sc.a == 255 && middle.w > 0 && middle.h > 0 && OpaqueRegion(sprite, tex, middle);
        PutSlices(g, [&](SDL_Rect* src, const SDL_FRect& dst) {
            const bool isMiddle = plainMiddle && src->x == middle.x && src->y == middle.y && src->w == middle.w && src->h == middle.h;
            if (isMiddle) SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_NONE);
            put(src, dst);
            if (isMiddle) SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_BLEND);
        });
        return;
    }
    if (img.fillMethod != engine::Image::FillMethod::Radial360) {
        PutBar(img.fillMethod, box, tex, amount, put);
        return;
    }
    static thread_local std::vector<SDL_Vertex> verts;
    static thread_local std::vector<int> idx;
    RadialFan(box, amount, tex ? SDL_Color{255, 255, 255, 255} : sc, verts, idx);
    if (tex) {
        // Vertex colours carry the tint; the texture's own modulation stays neutral.
        for (SDL_Vertex& v : verts) v.color = sc;
        SpriteCache::Prepare(tex, 255, 255, 255, 255, true);
    }
    Geometry(tex ? tex.texture : nullptr, verts.data(), static_cast<int>(verts.size()), idx.data(),
             static_cast<int>(idx.size()));
}

bool SdlRenderer::OpaqueRegion(std::string_view sprite, const SpriteCache::Texture& tex, const SDL_Rect& rect) {
    const uint64_t key = (KeyHash{} << std::hash<std::string_view>{}(sprite) << tex.texture << tex.w << tex.h << rect).h;
    if (auto it = opaqueRegions_.find(key); it != opaqueRegions_.end()) {
        it->second.lastUsed = frame_;
        return it->second.opaque;
    }
    if (dry_) return false;
    SDL_Surface* pixels = PixelsOf(sprite, tex);
    bool opaque = pixels && rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= pixels->w && rect.y + rect.h <= pixels->h;
    for (int y = rect.y; opaque && y < rect.y + rect.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch);
        for (int x = rect.x; x < rect.x + rect.w; ++x)
            if (row[x] >> 24 != 0xffu) {
                opaque = false;
                break;
            }
    }
    opaqueRegions_.emplace(key, OpaqueEntry{opaque, frame_});
    return opaque;
}

void SdlRenderer::FreeSlot(TurnSlot& s) {
    SDL_FreeSurface(s.view);
    SDL_FreeSurface(s.pixels);
    SDL_DestroyTexture(s.texture);
    s = TurnSlot{};
}

SDL_Surface* SdlRenderer::PixelsOf(std::string_view sprite, const SpriteCache::Texture& tex) {
    return PixelsOf(std::hash<std::string_view>{}(sprite), tex);
}

SDL_Surface* SdlRenderer::PixelsOf(uint64_t name, const SpriteCache::Texture& given) {
    SpriteCache::Texture tex = given;
    Uint32 format = 0;
    int access = 0;
    if (!tex.texture || SDL_QueryTexture(tex.texture, &format, &access, &tex.w, &tex.h) != 0) return nullptr;
    // A streaming texture of the software renderer (the sprites') is read where its pixels lie:
    // the entry is only a surface over them, checked against the texture each time, since a
    // texture freed since may have left its address to another.
    void* lying = nullptr;
    int lyingPitch = 0;
    if (software_ && access == SDL_TEXTUREACCESS_STREAMING &&
        (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888) &&
        SDL_LockTexture(tex.texture, nullptr, &lying, &lyingPitch) == 0) {
        SDL_UnlockTexture(tex.texture);
        for (PixelSource& p : pixelSources_)
            if (p.texture == tex.texture && p.pixels->pixels == lying && p.pixels->pitch == lyingPitch &&
                p.pixels->w == tex.w && p.pixels->h == tex.h && p.pixels->format->format == format) {
                p.lastUsed = frame_;
                return p.pixels;
            }
        // A surface freed here may be the source of a call kept.
        DrawKept();
        std::erase_if(pixelSources_, [&](PixelSource& p) {
            if (p.texture != tex.texture) return false;
            SDL_FreeSurface(p.pixels);
            return true;
        });
        SDL_Surface* over = SDL_CreateRGBSurfaceWithFormatFrom(lying, tex.w, tex.h, 32, lyingPitch, format);
        if (!over) return nullptr;
        pixelSources_.push_back({tex.texture, name, over, frame_});
        return over;
    }
    for (PixelSource& p : pixelSources_)
        if (p.texture == tex.texture && p.name == name && p.pixels->w == tex.w && p.pixels->h == tex.h) {
            p.lastUsed = frame_;
            return p.pixels;
        }
    if (tex.w <= 0 || tex.h <= 0) return nullptr;
    // Copied as it is into a target of its own and read back: a texture keeps no pixels one
    // can read.
    SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tex.w, tex.h);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, tex.w, tex.h, 32, SDL_PIXELFORMAT_ARGB8888);
    bool ok = target && pixels;
    if (ok) {
        FlushFill();
        DrawKept();
        SDL_Texture* before = SDL_GetRenderTarget(renderer_);
        Uint8 mod[4] = {};
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetTextureColorMod(tex.texture, &mod[0], &mod[1], &mod[2]);
        SDL_GetTextureAlphaMod(tex.texture, &mod[3]);
        SDL_GetTextureBlendMode(tex.texture, &blend);
        SDL_SetTextureColorMod(tex.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex.texture, 255);
        SDL_SetTextureBlendMode(tex.texture, SDL_BLENDMODE_NONE);
        ok = SDL_SetRenderTarget(renderer_, target) == 0 && SDL_RenderCopy(renderer_, tex.texture, nullptr, nullptr) == 0 &&
             SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch) == 0;
        SDL_SetRenderTarget(renderer_, before);
        SDL_SetTextureColorMod(tex.texture, mod[0], mod[1], mod[2]);
        SDL_SetTextureAlphaMod(tex.texture, mod[3]);
        SDL_SetTextureBlendMode(tex.texture, blend);
    }
    SDL_DestroyTexture(target);
    if (!ok) {
        SDL_FreeSurface(pixels);
        return nullptr;
    }
    pixelSources_.push_back({tex.texture, name, pixels, frame_});
    return pixels;
}

bool SdlRenderer::CopyTurnedScaled(std::string_view sprite, const SpriteCache::Texture& tex, float cx, float cy, float w,
                                   float h, float degrees, const engine::Color& c) {
    uint64_t key = 0xcbf29ce484222325ull;
    auto mix = [&](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) key = (key ^ b[i]) * 0x100000001b3ull;
    };
    mix(&tex.texture, sizeof tex.texture);
    for (int v : {tex.w, tex.h}) mix(&v, sizeof v);
    for (float v : {w, h, degrees}) mix(&v, sizeof v);
    int ow = 0, oh = 0;
    TurnScaledSize(w, h, degrees, ow, oh);
    // The centre on a pixel corner: the same turn then fits wherever it stands, and moves by
    // at most half a pixel.
    const SDL_FRect dst{std::round(cx) - static_cast<float>(ow / 2), std::round(cy) - static_cast<float>(oh / 2),
                        static_cast<float>(ow), static_cast<float>(oh)};
    if (dry_) {
        // A call of its own, with the pixels it covers: mixed into the call before, a new angle
        // would redraw only where that one lies and leave the old turn on screen around it.
        // The turn is made whole before it is copied, so a clip cuts it exactly.
        BeginOp('t', dst.x, dst.y, dst.x + dst.w, dst.y + dst.h, OpKind::Exact);
        Mix(&key, sizeof key);
        Mix(&c, sizeof c);
        Mix(&dst, sizeof dst);
        return true;
    }
    TurnSlot* slot = nullptr;
    for (TurnSlot& s : turnSlots_)
        if (s.pixels && s.key == key && s.w == ow && s.h == oh) slot = &s;
    if (!slot) {
        SDL_Surface* pixels = PixelsOf(sprite, tex);
        if (!pixels) return false;
        // A slot not drawn from in this frame, the roomiest: a growing burst keeps turning into
        // one texture, not a new one in every slot.
        slot = nullptr;
        for (TurnSlot& s : turnSlots_)
            if (s.lastUsed != frame_ && (!slot || s.capW * s.capH > slot->capW * slot->capH)) slot = &s;
        if (!slot) {
            slot = &turnSlots_[0];
            for (TurnSlot& s : turnSlots_)
                if (s.lastUsed < slot->lastUsed) slot = &s;
        }
        // Drawn from earlier in this frame: those calls may be kept, still to read its pixels.
        if (slot->lastUsed == frame_) DrawKept();
        if (!slot->pixels || slot->capW < ow || slot->capH < oh) {
            // Room to grow: a burst grows every frame, and its pixels are made a few times, not
            // in every frame.
            const int capW = (ow + 63) / 64 * 64, capH = (oh + 63) / 64 * 64;
            FreeSlot(*slot);
            slot->pixels = SDL_CreateRGBSurfaceWithFormat(0, capW, capH, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!slot->pixels) return false;
            slot->capW = capW;
            slot->capH = capH;
        }
        SDL_FreeSurface(slot->view);
        // The turn keeps its source's order of channels (the sprites' is ABGR).
        const Uint32 turnFormat = pixels->format->format;
        if (slot->texture && slot->format != turnFormat) {
            SDL_DestroyTexture(slot->texture);
            slot->texture = nullptr;
        }
        slot->format = turnFormat;
        slot->view = SDL_CreateRGBSurfaceWithFormatFrom(slot->pixels->pixels, ow, oh, 32, slot->pixels->pitch, turnFormat);
        if (!slot->view) return false;
        // A card's burst is hundreds of thousands of pixels, each of four texels: its rows are
        // shared between the drawing threads.
        struct Turn {
            const SDL_Surface* from;
            SDL_Surface* into;
            float w, h, degrees;
            int ow, oh;
        } turn{pixels, slot->pixels, w, h, degrees, ow, oh};
        bands_->Share(0, oh, static_cast<long long>(ow) * oh, [](void* job, BlendRows rows) {
            const Turn& t = *static_cast<const Turn*>(job);
            TurnScaled(static_cast<const uint32_t*>(t.from->pixels), t.from->w, t.from->h, t.from->pitch, t.w, t.h, t.degrees,
                       false, false, static_cast<uint32_t*>(t.into->pixels), t.ow, t.oh, t.into->pitch, rows.from, rows.to);
        }, &turn);
        slot->key = key;
        slot->w = ow;
        slot->h = oh;
        slot->uploaded = false;
    }
    slot->lastUsed = frame_;
    // Straight into the target's pixels where it can (a window's framebuffer has no alpha, and
    // SDL's blend onto it takes the slow road); else through a texture, made only then. Not
    // counted as a change: what it shows is in the turn's key, which the frame's fingerprint
    // holds.
    if (BlendCopyDirect(slot->view, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a), dst)) return true;
    if (!slot->texture) {
        slot->texture =
            SDL_CreateTexture(renderer_, slot->format, SDL_TEXTUREACCESS_STREAMING, slot->capW, slot->capH);
        if (!slot->texture) return false;
        SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
        slot->uploaded = false;
    }
    SDL_SetTextureColorMod(slot->texture, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b));
    SDL_SetTextureAlphaMod(slot->texture, ColorByte(c.a));
    const SDL_Rect src{0, 0, ow, oh};
    if (!slot->uploaded) {
        DrawKept();
        if (SDL_UpdateTexture(slot->texture, &src, slot->pixels->pixels, slot->pixels->pitch) != 0) return false;
        slot->uploaded = true;
    }
    Copy(slot->texture, &src, dst);
    return true;
}

const SdlRenderer::TextEntry* SdlRenderer::TextTexture(const engine::Text& text, int px, int outlinePx) {
    keyScratch_.clear();
    keyScratch_ += static_cast<char>('0' + static_cast<int>(text.font));
    keyScratch_ += static_cast<char>('0' + static_cast<int>(text.align));
    keyScratch_ += std::to_string(px);
    keyScratch_ += '/';
    keyScratch_ += std::to_string(outlinePx);
    keyScratch_ += '|';
    keyScratch_ += text.text;
    auto it = texts_.find(keyScratch_);
    if (it == texts_.end()) {
        if (keeping_) return nullptr;
        if (aheadTexts_) {
            it = texts_.emplace(keyScratch_, TextEntry{}).first;
            aheadTexts_->push_back({&it->second, px, PlanText(text.font, px, text.text, text.align, outlinePx), {}});
        } else {
            TextEntry e = EntryOf(RenderTextBitmap(text.font, px, text.text, text.align, outlinePx));
            it = texts_.emplace(keyScratch_, e).first;
            ++textTextures_;
            ++textsMadeWhileDrawing_;
        }
    }
    it->second.lastUsed = frame_;
    return it->second.fill ? &it->second : nullptr;
}

namespace {

// What a counter is made of: a number, its unit or sign, a fraction or a percentage. Every
// other text is laid out whole, so shaping and kerning stay with the text engine.
constexpr std::string_view kGlyphChars = "0123456789+-.,:/%xm ";
constexpr std::string_view kDigits = "0123456789";
constexpr size_t kMaxGlyphs = 24;

bool CounterText(std::string_view s) {
    return !s.empty() && s.size() <= kMaxGlyphs && s.find_first_not_of(kGlyphChars) == std::string_view::npos;
}

} // namespace

SdlRenderer::TextEntry SdlRenderer::EntryOf(const TextBitmap& bmp) {
    TextEntry e;
    if (!bmp.fill) return e;
    // Streaming on the software renderer: a counter's glyphs, and a fading text's layers, are
    // blended from their pixels where they lie, not through SDL's generic blitter.
    e.fill = TextureOf(renderer_, bmp.fill.get(), software_);
    e.w = bmp.fill->w;
    e.h = bmp.fill->h;
    e.pad = bmp.pad;
    if (bmp.outline) e.outline = TextureOf(renderer_, bmp.outline.get(), software_);
    for (SDL_Texture* t : {e.fill, e.outline})
        if (t) {
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        }
    return e;
}

const SdlRenderer::TextEntry* SdlRenderer::GlyphTexture(engine::FontFace face, int px, int outlinePx, char c, char way) {
    keyScratch_.clear();
    keyScratch_ += 'g';
    keyScratch_ += static_cast<char>('0' + static_cast<int>(face));
    keyScratch_ += std::to_string(px);
    keyScratch_ += '/';
    keyScratch_ += std::to_string(outlinePx);
    keyScratch_ += '|';
    keyScratch_ += c;
    keyScratch_ += way;
    auto it = texts_.find(keyScratch_);
    if (it == texts_.end()) {
        if (keeping_) return nullptr;
        FontLibrary& lib = FontLibrary::Instance();
        const char32_t ch = static_cast<char32_t>(static_cast<unsigned char>(c));
        // A glyph the first font lacks falls back to another font: the whole text is laid out.
        if (lib.FontFor(face, ch) != 0) return nullptr;
        TTF_Font* font = lib.Font(face, 0, px);
        int advance = 0;
        if (!font || TTF_GlyphMetrics32(font, static_cast<Uint32>(ch), nullptr, nullptr, nullptr, nullptr, &advance) != 0)
            return nullptr;
        const char one[2] = {c, 0};
        const std::string_view glyph(one, 1);
        TextEntry e;
        if (!aheadTexts_) e = EntryOf(RenderTextBitmap(face, px, glyph, engine::TextAlign::Left, outlinePx));
        e.advance = advance;
        it = texts_.emplace(keyScratch_, e).first;
        if (aheadTexts_) aheadTexts_->push_back({&it->second, px, PlanText(face, px, glyph, engine::TextAlign::Left, outlinePx), {}});
        else {
            ++textTextures_;
            ++textsMadeWhileDrawing_;
        }
        if (!warmingDigits_ && kDigits.find(c) != std::string_view::npos) {
            // The other digits of this size come along, so a counter reaching a new digit
            // later makes nothing in that frame.
            warmingDigits_ = true;
            for (char d : kDigits)
                if (d != c) GlyphTexture(face, px, outlinePx, d, way);
            warmingDigits_ = false;
            // Entries stay where they are in the map; only the key scratch was reused.
        }
    }
    it->second.lastUsed = frame_;
    return &it->second;
}

void SdlRenderer::PlaceText(const engine::Text& text, float w, float h, float pad, SDL_FRect& dst) const {
    const float ppc = map_.pixelsPerCanvasUnit();
    const engine::GameObject& g = text.gameObject();
    engine::Vec2 center, half;
    if (const auto* rect = g.GetComponent<engine::UIRect>()) {
        center = rect->CanvasCenter();
        half = rect->CanvasHalfSize();
    } else {
        center = text.transform().position().xy();
    }
    engine::Vec2 pc = map_.CanvasToPixel(center);
    // A line longer than its box (a long translation) shrinks to fit rather than spill.
    if (half.x > 0) {
        const float room = 2 * half.x * ppc + 2 * pad;
        if (w > room) {
            const float k = room / w;
            w *= k;
            h *= k;
            pad *= k;
        }
    }
    float left = pc.x - half.x * ppc, right = pc.x + half.x * ppc;
    float x = text.align == engine::TextAlign::Left    ? left - pad
              : text.align == engine::TextAlign::Right ? right - w + pad
                                                       : pc.x - w * 0.5f;
    dst = {x, pc.y - h * 0.5f, w, h};
}

bool SdlRenderer::DrawGlyphs(const engine::Text& text, int px, int outlinePx) {
    if (!CounterText(text.text)) return false;
    const TextEntry* glyphs[kMaxGlyphs];
    const size_t n = text.text.size();
    // SDL's software blitter rebuilds a texture's blit whenever its tint or translucency is
    // switched on or off, with allocations: counters of different colours (the gold, the
    // distance, the rising numbers as they fade) each keep glyphs of their own way of drawing.
    auto modulated = [](const engine::Color& c, float alpha) {
        return (ColorByte(c.r) != 255 || ColorByte(c.g) != 255 || ColorByte(c.b) != 255 ? 1 : 0) |
               (ColorByte(alpha) != 255 ? 2 : 0);
    };
    const engine::Vec3 scale = text.transform().lossyScale();
    const bool stretched = std::fabs(std::fabs(scale.x) - 1) > 1e-3f || std::fabs(std::fabs(scale.y) - 1) > 1e-3f;
    const char way = static_cast<char>('a' + (modulated(text.color, text.color.a) |
                                              modulated(text.outline, text.outline.a * text.color.a) << 2 |
                                              (stretched ? 16 : 0)));
    int width = 0, height = 0, pad = 0;
    for (size_t i = 0; i < n; ++i) {
        const TextEntry* e = GlyphTexture(text.font, px, outlinePx, text.text[i], way);
        if (!e) return false;
        glyphs[i] = e;
    }
    // The pen moves by each advance; the block ends where the last glyph's pixels end, as
    // the whole line's bitmap would.
    for (size_t i = 0; i < n; ++i) {
        pad = std::max(pad, glyphs[i]->pad);
        height = std::max(height, glyphs[i]->h);
        width += i + 1 < n ? glyphs[i]->advance : std::max(glyphs[i]->w - 2 * glyphs[i]->pad, glyphs[i]->advance);
    }
    if (width <= 0 || height <= 0) return true;
    const engine::Vec3 ls = text.transform().lossyScale();
    const float sx = std::fabs(ls.x), sy = std::fabs(ls.y);
    SDL_FRect box;
    PlaceText(text, static_cast<float>(width + 2 * pad) * sx, static_cast<float>(height) * sy, static_cast<float>(pad) * sx,
              box);
    const float kx = box.w / static_cast<float>(width + 2 * pad), ky = box.h / static_cast<float>(height);
    // Every outline first, then every fill: a glyph's outline never covers its neighbour.
    for (int layer = 0; layer < 2; ++layer) {
        float pen = 0;
        for (size_t i = 0; i < n; ++i) {
            const TextEntry& g = *glyphs[i];
            SDL_Texture* tex = layer == 0 ? g.outline : g.fill;
            if (tex) {
                if (layer == 0) {
                    SDL_SetTextureColorMod(tex, ColorByte(text.outline.r), ColorByte(text.outline.g), ColorByte(text.outline.b));
                    SDL_SetTextureAlphaMod(tex, ColorByte(text.outline.a * text.color.a));
                } else {
                    SDL_SetTextureColorMod(tex, ColorByte(text.color.r), ColorByte(text.color.g), ColorByte(text.color.b));
                    SDL_SetTextureAlphaMod(tex, ColorByte(text.color.a));
                }
                // A popping number samples nearest while it is stretched: a smooth stretch of a
                // tinted glyph makes SDL's software renderer build a temporary surface per draw.
                // At its own size a glyph is a 1:1 copy, tinted and faded straight into the
                // target's pixels with SDL's arithmetic (its generic blitter took a tenth of a
                // run's frame for the counters).
                const SDL_FRect dst{box.x + (pen + static_cast<float>(pad - g.pad)) * kx, box.y, static_cast<float>(g.w) * kx,
                                    static_cast<float>(g.h) * ky};
                const bool oneToOne = static_cast<int>(dst.w) == g.w && static_cast<int>(dst.h) == g.h;
                Copy(tex, nullptr, dst, !stretched && !oneToOne, stretched);
            }
            pen += static_cast<float>(g.advance);
        }
    }
    return true;
}

bool SdlRenderer::SlicedWhole(SDL_Texture* tex, const int sx[4], const int sy[4], const float dx[4], const float dy[4],
                              const uint8_t mod[4]) {
    // A panel on the software renderer: its nine pieces stretched with blending cost several
    // milliseconds a frame (SDL's generic scaling blitter). A size asked for in two frames in
    // a row draws from then on as the pieces put together and blended 1:1 would; a size of a
    // moment (a panel growing in) is drawn piece by piece. The pieces are stretched straight
    // into the target as they would be into the picture, which costs no more than blending
    // the picture and holds none (a result's card would be 2.5 MiB); the picture is made only
    // where the target cannot be drawn into directly.
    const int w = static_cast<int>(dx[3] - dx[0]), h = static_cast<int>(dy[3] - dy[0]);
    if (w <= 0 || h <= 0) return false;
    uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(tex));
    for (int v : {w, h, sx[1], sx[2], sy[1], sy[2], static_cast<int>(dx[1] - dx[0]), static_cast<int>(dx[3] - dx[2]),
                  static_cast<int>(dy[1] - dy[0]), static_cast<int>(dy[3] - dy[2])})
        key = (key ^ static_cast<uint64_t>(static_cast<uint32_t>(v))) * 0x100000001b3ull;
    auto it = sliced_.find(key);
    if (it == sliced_.end()) {
        if (dry_) return false;
        // Put together only once the same size is asked for in two drawn frames running.
        if (!slicedAsked_.Met(key, frame_)) return false;
        it = sliced_.emplace(key, SlicedEntry{nullptr, frame_}).first;
        // The walk before this frame saw the pieces: the calls it kept no longer tell what is drawn.
        ++textTextures_;
    }
    it->second.lastUsed = frame_;
    const SDL_FRect at{dx[0], dy[0], dx[3] - dx[0], dy[3] - dy[0]};
    if (dry_) {
        // As a 1:1 copy: a clip cuts it exactly.
        BeginOp('n', at.x, at.y, at.x + at.w, at.y + at.h, OpKind::Exact);
        Mix(&key, sizeof key);
        Mix(mod, 4);
        Mix(&at, sizeof at);
        return true;
    }
    // Each piece where it lands in the picture, as the copies into the picture truncate.
    int px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = static_cast<int>(dx[i] - dx[0]);
        py[i] = static_cast<int>(dy[i] - dy[0]);
    }
    bool tiled = px[3] == w && py[3] == h;
    for (int i = 0; i < 3; ++i)
        tiled = tiled && px[i] + static_cast<int>(dx[i + 1] - dx[i]) == px[i + 1] &&
                py[i] + static_cast<int>(dy[i + 1] - dy[i]) == py[i + 1];
    if (tiled && SlicedDirect(tex, sx, sy, static_cast<int>(dx[0]), static_cast<int>(dy[0]), px, py, mod)) {
        // A picture made while the target could not be drawn into (a window not yet resized)
        // is not kept once it can.
        if (it->second.texture) {
            SDL_DestroyTexture(it->second.texture);
            it->second.texture = nullptr;
            ++textTextures_;
            ++textFrees_;
        }
        return true;
    }
    if (!it->second.texture) {
        it->second.texture = SlicedPicture(tex, sx, sy, px, py, dx, dy, w, h);
        if (!it->second.texture) {
            sliced_.erase(it);
            return false;
        }
        ++textTextures_;
    }
    SDL_SetTextureColorMod(it->second.texture, mod[0], mod[1], mod[2]);
    SDL_SetTextureAlphaMod(it->second.texture, mod[3]);
    Copy(it->second.texture, nullptr, at);
    return true;
}

SDL_Texture* SdlRenderer::SlicedPicture(SDL_Texture* tex, const int sx[4], const int sy[4], const int px[4],
                                        const int py[4], const float dx[4], const float dy[4], int w, int h) {
    return DrawIntoNew(w, h, [&] {
        // The pieces do not overlap: copied as they are, alpha and all, not blended.
        Uint8 was[4] = {};
        SDL_BlendMode texBlend = SDL_BLENDMODE_NONE;
        SDL_GetTextureColorMod(tex, &was[0], &was[1], &was[2]);
        SDL_GetTextureAlphaMod(tex, &was[3]);
        SDL_GetTextureBlendMode(tex, &texBlend);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                SDL_Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
                SDL_Rect dst{px[i], py[j], static_cast<int>(dx[i + 1] - dx[i]), static_cast<int>(dy[j + 1] - dy[j])};
                if (src.w > 0 && src.h > 0 && dst.w > 0 && dst.h > 0) SDL_RenderCopy(renderer_, tex, &src, &dst);
            }
        SDL_SetTextureColorMod(tex, was[0], was[1], was[2]);
        SDL_SetTextureAlphaMod(tex, was[3]);
        SDL_SetTextureBlendMode(tex, texBlend);
    });
}

void SdlRenderer::EvictTexts() {
    std::erase_if(opaqueRegions_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > kMomentKeepFrames; });
    for (auto it = baked_.begin(); it != baked_.end();) {
        if (frame_ - it->second.lastUsed > kMomentKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = baked_.erase(it);
        } else {
            ++it;
        }
    }
    for (TurnSlot& s : turnSlots_)
        if (s.pixels && frame_ - s.lastUsed > kMomentKeepFrames) FreeSlot(s);
    std::erase_if(pixelSources_, [&](PixelSource& p) {
        if (frame_ - p.lastUsed <= kMomentKeepFrames) return false;
        SDL_FreeSurface(p.pixels);
        return true;
    });
    // A panel's picture, where one is made, is the size of the panel: held no longer than the
    // other pictures of a moment, not as long as the texts. Dropping a size (picture or not)
    // counts as a change, as it always has.
    for (auto it = sliced_.begin(); it != sliced_.end();) {
        if (frame_ - it->second.lastUsed > kMomentKeepFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = sliced_.erase(it);
            ++textTextures_;
            ++textFrees_;
        } else {
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextKeepFrames) {
            SDL_DestroyTexture(it->second.fill);
            SDL_DestroyTexture(it->second.outline);
            it = texts_.erase(it);
            ++textTextures_;
            ++textFrees_;
        } else {
            ++it;
        }
    }
}

void SdlRenderer::DrawText(const engine::Text& text) {
    if (text.text.empty() || !(text.color.a > 0)) return;
    const float ppc = map_.pixelsPerCanvasUnit();
    // The texture is made at the unscaled size and scaled when drawn, so an opening panel
    // does not lay its texts out again every frame.
    int px = std::max(1, static_cast<int>(std::lround(text.fontSize * ppc)));
    bool outlined = text.outline.a > 0;
    int outlinePx = outlined ? std::max(1, static_cast<int>(std::lround(static_cast<float>(px) * 0.08f))) : 0;
    if (DrawGlyphs(text, px, outlinePx)) return;
    const TextEntry* e = TextTexture(text, px, outlinePx);
    if (!e) return;
    engine::Vec3 ls = text.transform().lossyScale();
    float sx = std::fabs(ls.x), sy = std::fabs(ls.y);
    SDL_FRect dst;
    PlaceText(text, static_cast<float>(e->w) * sx, static_cast<float>(e->h) * sy, static_cast<float>(e->pad) * sx, dst);
    const SDL_Color fill{ColorByte(text.color.r), ColorByte(text.color.g), ColorByte(text.color.b), ColorByte(text.color.a)};
    const SDL_Color outline{ColorByte(text.outline.r), ColorByte(text.outline.g), ColorByte(text.outline.b),
                            ColorByte(text.outline.a * text.color.a)};
    if (e->outline) {
        SDL_SetTextureColorMod(e->outline, outline.r, outline.g, outline.b);
        SDL_SetTextureAlphaMod(e->outline, outline.a);
    }
    SDL_SetTextureColorMod(e->fill, fill.r, fill.g, fill.b);
    SDL_SetTextureAlphaMod(e->fill, fill.a);
    // A text drawn 1:1 with a tint or an outline, its outline and fill put together once with
    // their colours: one untinted copy. Not for a hairline outline, whose soft edge the fill's
    // soft edge may overlap (blending into a clear texture there would darken the fringe).
    const bool plainWhite = !e->outline && fill.r == 255 && fill.g == 255 && fill.b == 255 && fill.a == 255;
    if (software_ && !plainWhite && (!e->outline || outlinePx >= 2) && static_cast<int>(dst.w) == e->w &&
        static_cast<int>(dst.h) == e->h) {
        KeyHash key;
        key << e->fill << e->outline << e->w << e->h << fill << outline << std::hash<std::string_view>{}(text.text) << px
            << outlinePx;
        SDL_Texture* baked = Baked(key.h, e->w, e->h, [&] {
            const SDL_Rect all{0, 0, e->w, e->h};
            if (e->outline) {
                CopyAsIs(renderer_, e->outline, all);
                SDL_RenderCopy(renderer_, e->fill, nullptr, &all);
            } else {
                CopyAsIs(renderer_, e->fill, all);
            }
        });
        if (baked) {
            Copy(baked, nullptr, dst, true);
            return;
        }
    }
    // Fading (not the same two frames running): each layer blended straight into the pixels
    // when it is a 1:1 copy.
    // Only for a text met in the frame before too: a text that stays is put together instead,
    // and its pixels need no reading back.
    const bool oneToOne = software_ && !dry_ && static_cast<int>(dst.w) == e->w && static_cast<int>(dst.h) == e->h &&
                          drawnAgain_.Met(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e->fill)), drawn_);
    const uint64_t name = (KeyHash{} << std::hash<std::string_view>{}(text.text) << px << outlinePx << text.font << text.align).h;
    if (e->outline &&
        !(oneToOne && BlendCopyDirect(PixelsOf(name ^ 1, SpriteCache::Texture{e->outline, e->w, e->h}), e->outline, dst)))
        Copy(e->outline, nullptr, dst, true);
    if (!(oneToOne && !plainWhite && BlendCopyDirect(PixelsOf(name, SpriteCache::Texture{e->fill, e->w, e->h}), e->fill, dst)))
        Copy(e->fill, nullptr, dst, true);
}

} // namespace platform
