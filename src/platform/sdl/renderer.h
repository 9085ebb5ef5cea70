#pragma once
// Draws a world's render data with an SDL renderer, on a window or on an off-screen surface.
//
// Draw(world), in this order, into the whole target (it does not present):
// - black bars around the 16:9 view, the main camera's background inside it;
// - the world layer through the main camera: sprites and particle systems together in
//   ascending sorting order, stable among equals (sprites in registry order, then particle
//   systems in registry order). A sprite's size is its DrawSize times the lossy scale (a
//   negative scale flips), it turns with the transform's rotation, and its colour tints it;
//   particles fade out over the last part of their life. No camera: centre (0, 0), size 5.
// - every active Canvas root in ascending Canvas::sortingOrder (stable), each in hierarchy
//   order, later siblings on top: Images (Simple, Sliced, Filled Horizontal / Vertical /
//   Radial360 clockwise from the top; no sprite means a plain coloured rectangle), Button
//   looks on their Image (disabled and pressed sprites when set, else greyed and darkened),
//   Texts in their font chain, centred vertically in their rect, with an outline when its
//   alpha is above zero. Particle systems of the UI layer (ParticleSystem::uiLayer) are
//   drawn through the main camera after the last canvas of order at most their
//   uiCanvasOrder, before the canvases above it.
// A sprite that cannot be loaded draws a magenta-outlined box in its place.
// What an opaque plain image over the whole view hides (the title's backdrop over the world
// and the panels under it) is not drawn at all: the frame looks the same.
//
// DrawIfChanged(world) draws only when the frame would differ from the last one it drew: it
// first walks the frame without touching a pixel, fingerprinting every drawing call with
// its arguments and texture state (tint, alpha, blend), and draws for real only when that
// fingerprint changed, a texture was made or freed since, or `force` is set. A panel that
// stands still then costs a walk of its tree, not a software fill of the whole target.
// On the software renderer, when only some calls changed (a line breathing, a counter), it
// redraws only the rectangle they cover, clipped, over the pixels of the last frame, and
// partial() gives that rectangle for presenting just it. A call that SDL does not draw the
// same when clipped (a scaled or turned copy, a shape) is taken whole into the rectangle, so
// the pixels are those of a full redraw.
#include "engine/math.h"
#include "engine/ui.h"
#include "platform/sdl/sprites.h"
#include "platform/sdl/text_render.h"
#include "platform/sdl/view.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;
struct SDL_FRect;
struct SDL_Vertex;

namespace engine {
class World;
class GameObject;
class Transform;
class SpriteRenderer;
class ParticleSystem;
class Image;
class Text;
} // namespace engine

namespace platform {

class BandDrawer;
struct BandCall;

class SdlRenderer {
public:
    // Draws with `renderer` (not owned); sprites come from `library`.
    SdlRenderer(SDL_Renderer* renderer, std::shared_ptr<const SpriteLibrary> library);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // While the camera changes size, and for kZoomSettleFrames after, world sprites on the
    // software renderer draw from sizes on a grid of the camera's scale, kZoomStepsPerOctave
    // steps to an octave (each within 1.5 % of the exact size), made kZoomAhead steps ahead.
    static constexpr int kZoomStepsPerOctave = 24;
    static constexpr int kZoomAhead = 2;
    static constexpr int kZoomSettleFrames = 30;

    void Draw(const engine::World& world);
    // Returns true when it drew (and the caller should present).
    bool DrawIfChanged(const engine::World& world, bool force = false);
    // After DrawIfChanged drew: true when it drew only `*rect` (the rest of the target still
    // holds the frame before).
    bool partial(SDL_Rect* rect) const;
    // Rasterises every sprite for a target of `pixelHeight` and opens the default fonts, so
    // the first frames do not stall.
    void Warm(int pixelHeight);
    // Makes ahead what drawing the world as it stands needs and is not made yet: walks it as
    // Draw does, drawing nothing, and lays out every text and counter glyph on worker threads
    // (texts of one pixel size on one thread: a font is used by one thread at a time), and
    // rasterises the sprites' and images' sizes (which a frame would otherwise rasterise at
    // once or show as a stand-in for a few frames) on workers too; the textures are made
    // here. The next Draw finds them, the same pixels as made on demand; whatever changes
    // before it is made on demand as always. For the first frame, before it: a start's texts
    // (the title's 140 px outline) would otherwise cost that frame tens of milliseconds.
    void PrepareAhead(const engine::World& world);

    // The view of the last Draw (or of the current target before the first one).
    ViewMapping mapping() const;
    SDL_Renderer* sdl() const { return renderer_; }
    // The surface a software renderer made with SDL_CreateSoftwareRenderer draws into; the
    // window's surface is found without it. Translucent fills then blend straight into it.
    void SetTargetSurface(SDL_Surface* surface) {
        surface_ = surface;
        sprites_.SetTargetSurface(surface);
    }
    SpriteCache& sprites() { return sprites_; }
    // On the software renderer a frame's copies and fills straight into the target's pixels
    // are kept in order and drawn together in bands of rows, `bands` threads sharing them (this
    // one included; 1: each drawn at once, on this thread), before anything else draws, reads
    // or changes what they use: the pixels are the same either way. A run of fewer than
    // `minPixels` pixels is drawn on this thread; negative: the default. By default the bands
    // follow the machine's cores (QUORVELLE_DRAW_BANDS=N sets them, for measuring).
    void SetDrawingBands(unsigned bands, long long minPixels = -1);
    // Since the start (benchmarks): runs of kept calls drawn, of them shared between threads,
    // and the calls in them.
    struct BandCounts {
        uint64_t draws = 0, shared = 0, calls = 0;
        uint64_t waitedNs = 0, waits = 0;  // this thread waiting for the last bands
    };
    BandCounts bandCounts() const;
    // Pixels held besides the sprites, in bytes (benchmarks): texts and glyphs, pictures put
    // together (sliced and baked), turn slots, pixels read back.
    struct Footprint {
        size_t texts = 0, composed = 0, turnSlots = 0, readBack = 0;
    };
    Footprint footprint() const;
    size_t cachedTexts() const { return texts_.size(); }
    // Texts and glyphs laid out while drawing (not ahead), ever: for tests of what is made ahead.
    uint64_t textsMadeWhileDrawing() const { return textsMadeWhileDrawing_; }
    // Faded, tinted or stretched copies blended straight into the target rather than through
    // SDL's blitter, ever: for tests of which way a copy went.
    uint64_t blendedStraight() const { return blendedStraight_; }
    // Placeholders drawn by the last Draw, for tests of missing art.
    int placeholdersDrawn() const { return placeholders_; }

private:
    struct TextEntry {
        SDL_Texture* fill = nullptr;
        SDL_Texture* outline = nullptr;
        int w = 0, h = 0, pad = 0;
        int advance = 0;  // a glyph's pen advance in pixels (glyph entries only)
        uint64_t lastUsed = 0;
    };
    struct Item { int order; int kind; size_t index; };
    struct CanvasRoot { int order; size_t index; engine::GameObject* root; };

    void BeginDraw();
    void Pass(const engine::World& world);
    // Every call that changes pixels goes through these: drawn, or only fingerprinted.
    // `smooth` keeps linear sampling for a scaled copy on the software renderer (texts).
    // `scaledOnly`: the texture is kept for scaled drawing (a popping glyph, a stand-in's
    // turn) and is never copied 1:1 on the software renderer, see CopySoftware.
    void Copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, bool smooth = false, bool scaledOnly = false);
    void CopyEx(SDL_Texture* tex, const SDL_FRect& dst, double angle, int flip);
    void CopySoftware(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, bool scaledOnly);
    // A 1:1 copy of a streaming sprite or turn (ABGR or ARGB), blended, tinted or faded, or
    // opaque, straight into the software target; false when SDL has to draw it.
    bool PlainCopyDirect(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst);
    // The same for a stretched copy (nearest, cut to the target) of a streaming texture: a
    // zoom's stand-ins. Only when it lies inside the clip.
    bool StretchCopyDirect(SDL_Texture* tex, const SDL_Rect& src, const SDL_Rect& dst);
    // A sliced image of a streaming ABGR sprite as its pieces put together at their drawn size
    // and blended 1:1 with `mod` would draw it, straight into the software target (see
    // BlendSlicedSurface): the picture's top left at (x, y), its edges `dx`, `dy` from there.
    // False when it cannot be drawn so.
    bool SlicedDirect(SDL_Texture* tex, const int sx[4], const int sy[4], int x, int y, const int dx[4],
                      const int dy[4], const uint8_t mod[4]);
    // A straight-to-pixels call drawn, or kept for the bands; false when it cannot be drawn so.
    bool Straight(const BandCall& call);
    // Draws the calls kept: before any other drawing, read-back, or change to a texture or
    // pixels a kept call reads.
    void DrawKept();
    void Fill(const SDL_FRect& r);
    void FlushFill();
    void FillRects(const SDL_FRect* r, int n);
    // The pixels the default target shows, on the software renderer; null otherwise.
    SDL_Surface* SoftwareTarget() const;
    // Whether the renderer's own state maps 1:1 onto the software target's pixels, with its
    // viewport and clip in those pixels; a clip that leaves nothing means nothing to draw.
    enum class Direct { No, AllClipped, Drawable };
    Direct DirectTarget(SDL_Surface*& s, SDL_Rect& viewport, SDL_Rect& clip) const;
    bool BlendFillDirect(const SDL_FRect& r, uint8_t red, uint8_t green, uint8_t blue, uint8_t a);
    void Geometry(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx, int ni);
    void SetClip(const SDL_Rect* clip);
    // How a call behaves when clipped: drawn exactly as unclipped inside the clip, drawn
    // differently (taken whole into a redrawn rectangle), or a state change with no pixels.
    enum class OpKind : uint8_t { Exact, Whole, State };
    struct Op {
        uint64_t hash;
        int x0, y0, x1, y1;  // the pixels it may touch, a pixel wider on every side
        OpKind kind;
        bool covers = false;  // an opaque fill: hides what was drawn under cx0..cy1
        int cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    };
    // Starts a call's fingerprint (dry pass only).
    void BeginOp(char op, float x0, float y0, float x1, float y1, OpKind kind);
    bool DirtyRect(SDL_Rect& out);
    void Mix(const void* p, size_t n);
    void MixTexture(SDL_Texture* tex);
    void MixDrawState();
    void DrawWorld(const engine::World& world);
    void DrawSprite(const engine::SpriteRenderer& sr);
    void DrawParticles(const engine::ParticleSystem& ps);
    void CollectCanvases(const engine::World& world);
    void DrawCanvases(const engine::World& world);
    void DrawTree(const engine::Transform& t);
    void DrawImage(const engine::Image& img);
    void DrawText(const engine::Text& text);
    // While a dry walk goes through a tree hidden under an opaque cover now and then: its texts
    // marked as used, so they are not evicted; its pictures skipped, nothing is made and
    // nothing is drawn or fingerprinted.
    bool keeping_ = false;
    void DrawPlaceholder(float cx, float cy, float w, float h);
    // Draws `upright` turned by `degrees` and flipped, its larger side `need` pixels, centred
    // at `p`, from the turned cache; false when the cache has nothing for it this frame.
    bool CopyTurned(std::string_view sprite, const SpriteCache::Texture& upright, float need, engine::Vec2 p,
                    float degrees, bool fx, bool fy, const engine::Color& c);
    // A large interface image turned (a card's burst), scaled and turned in one pass from the
    // pixels of the texture in hand into a kept texture, which serves every draw of the same
    // turn (both bursts of a pick, a pose held still) without doing it again. False when the
    // pixels cannot be had; the caller then turns it as before.
    bool CopyTurnedScaled(std::string_view sprite, const SpriteCache::Texture& tex, float cx, float cy, float w, float h,
                          float degrees, const engine::Color& c);
    // Whether every pixel of `rect` of the sprite's texture is opaque, found once per texture.
    bool OpaqueRegion(std::string_view sprite, const SpriteCache::Texture& tex, const SDL_Rect& rect);
    // The pixels of a sprite's texture, read back once and kept; null when they cannot be read.
    SDL_Surface* PixelsOf(std::string_view sprite, const SpriteCache::Texture& tex);
    // The same for any texture, `name` saying what it shows (a freed texture's address may
    // come back for another picture, never for the same name).
    SDL_Surface* PixelsOf(uint64_t name, const SpriteCache::Texture& tex);
    // A copy of `tex` (whose pixels are `pixels`) at `dst`, 1:1 or stretched (nearest), with its
    // tint and alpha, blended straight into the software target's pixels with SDL's arithmetic;
    // false when it cannot.
    bool BlendCopyDirect(SDL_Surface* pixels, SDL_Texture* tex, const SDL_FRect& dst);
    // The same with the tint and alpha given, for pixels that have no texture.
    bool BlendCopyDirect(SDL_Surface* pixels, uint8_t r, uint8_t g, uint8_t b, uint8_t a, const SDL_FRect& dst);
    const TextEntry* TextTexture(const engine::Text& text, int px, int outlinePx);
    // Counters (digits and a few signs on one line) are drawn glyph by glyph from textures
    // kept per glyph, so a number that changes every frame lays nothing out and makes no
    // texture. Null when the text is not such a string or a glyph cannot be made.
    // The textures of a rendered text or glyph (none when it rendered nothing).
    TextEntry EntryOf(const TextBitmap& bmp);
    // `way`: how the glyph is tinted and faded (a few kinds), each kind its own textures.
    const TextEntry* GlyphTexture(engine::FontFace face, int px, int outlinePx, char c, char way);
    bool DrawGlyphs(const engine::Text& text, int px, int outlinePx);
    // A sliced image drawn as its nine pieces put together at their drawn size, once that size
    // is steady, tinted and faded by `mod` (red, green, blue, alpha); false, drawing nothing,
    // when it is not (yet).
    bool SlicedWhole(SDL_Texture* tex, const int sx[4], const int sy[4], const float dx[4], const float dy[4],
                     const uint8_t mod[4]);
    // The picture SlicedWhole draws as, made where the target cannot be drawn into directly:
    // the pieces copied nearest into a w x h texture, piece (i, j) at (px[i], py[j]).
    SDL_Texture* SlicedPicture(SDL_Texture* tex, const int sx[4], const int sy[4], const int px[4], const int py[4],
                               const float dx[4], const float dy[4], int w, int h);
    // A copy SDL's software blitter makes slowly (scaled, or tinted: its generic blitter) made
    // once, by `draw` into a w x h texture, when the same `key` was asked for in the frame
    // before too; then it is a 1:1 copy without tint, which SDL blends several times faster.
    // Null until then, or when it cannot be made.
    template <class DrawInto>
    SDL_Texture* Baked(uint64_t key, int w, int h, DrawInto&& draw);
    // A new texture of w x h, cleared to nothing, with `draw` drawn into it; the target and
    // the draw colour and blend as they were. Null when SDL cannot.
    template <class DrawInto>
    SDL_Texture* DrawIntoNew(int w, int h, DrawInto&& draw);
    void PlaceText(const engine::Text& text, float w, float h, float pad, SDL_FRect& dst) const;
    void EvictTexts();
    SDL_Texture* Disc();

    struct AheadText {
        TextEntry* entry;  // in texts_, made empty by the walk, filled once rendered
        int px;  // the pixel size laid out at
        TextPlan plan;
        TextBitmap bitmap;
    };
    // Lays out the texts on up to four threads (those of one font size on one), and makes
    // their textures here.
    void LayOutAhead(std::vector<AheadText>& texts);
    // While PrepareAhead walks: the texts to lay out and the sprite sizes asked for.
    std::vector<AheadText>* aheadTexts_ = nullptr;
    // The texts DrawIfChanged's walk found missing, kept from frame to frame.
    std::vector<AheadText> walkTexts_;
    std::vector<SpriteCache::SizeAsk>* aheadSizes_ = nullptr;

    SDL_Renderer* renderer_;
    SpriteCache sprites_;
    std::unique_ptr<BandDrawer> bands_;
    ViewMapping map_;
    std::vector<Item> items_;
    std::vector<Item> uiParticles_;
    std::vector<engine::Canvas*> rootScratch_;
    std::vector<CanvasRoot> canvasRoots_;
    size_t coverRoot_ = 0;  // 1 + the canvas root whose opaque image hides all before it, or 0
    std::unordered_map<std::string, TextEntry> texts_;
    std::string keyScratch_;
    bool warmingDigits_ = false;
    struct PendingFill {
        bool on = false;
        float x = 0, y = 0, w = 0, h = 0;
        float c[3] = {};  // 0..255
        float a = 0;      // 0..1
    };
    PendingFill pending_;
    struct SlicedEntry {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<uint64_t, SlicedEntry> sliced_;
    struct BakedEntry {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<uint64_t, BakedEntry> baked_;
    // Keys met in this frame and in the one before it: whether a key comes again frame after frame.
    struct Recurring {
        // The frame before is the last one that asked, however many went undrawn between.
        bool acrossUndrawn = false;
        std::array<std::array<uint64_t, 128>, 2> asked{};
        uint64_t frame = 0;
        // Notes `key` for `now`; true when it was met in the frame before too.
        bool Met(uint64_t key, uint64_t now);
    };
    Recurring slicedAsked_{true};  // sliced sizes
    Recurring bakedAsked_;   // copies that could be put together
    // Textures copied faded, tinted or stretched, by drawn frame: a line that breathes while
    // the frames between its steps go undrawn (nothing changed) is drawn again at every draw.
    Recurring drawnAgain_;
    struct TurnSlot {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // the turn's pixels, capW x capH
        SDL_Surface* view = nullptr;    // its top left w x h, the turn itself
        int capW = 0, capH = 0;  // the texture's size; the turn uses its top left w x h
        int w = 0, h = 0;
        uint32_t format = 0;  // the turn's pixel format, its source's
        uint64_t key = 0;
        uint64_t lastUsed = 0;
        bool uploaded = false;  // the texture holds the turn too
    };
    static void FreeSlot(TurnSlot& s);
    static constexpr size_t kTurnSlots = 2;
    std::array<TurnSlot, kTurnSlots> turnSlots_{};
    struct PixelSource {
        SDL_Texture* texture = nullptr;
        uint64_t name = 0;  // the sprite's name hashed: a freed texture's address may come back
        SDL_Surface* pixels = nullptr;
        uint64_t lastUsed = 0;
    };
    std::vector<PixelSource> pixelSources_;
    struct OpaqueEntry {
        bool opaque = false;
        uint64_t lastUsed = 0;
    };
    std::unordered_map<uint64_t, OpaqueEntry> opaqueRegions_;
    SDL_Texture* disc_ = nullptr;
    bool software_ = false;  // the software renderer: exact-size textures, 1:1 copies
    SDL_Surface* surface_ = nullptr;
    uint64_t frame_ = 0;
    uint64_t drawn_ = 0;  // frames drawn for real, not only walked
    int placeholders_ = 0;
    bool dry_ = false;        // fingerprinting, not drawing
    uint64_t print_ = 0;      // the fingerprint of the pass
    uint64_t lastPrint_ = 0;  // of the last frame drawn by DrawIfChanged
    bool drewOnce_ = false;
    std::vector<Op> ops_, lastOps_;  // the calls of this walk and of the frame on screen
    bool clipToDirty_ = false;       // drawing only dirty_
    std::array<int, 4> dirty_{};     // x, y, w, h
    bool partial_ = false;           // the last draw was only dirty_
    bool opsValid_ = false;          // lastOps_ are what the target shows
    bool dryClipOn_ = false;         // the clip of the walk, for what an opaque fill hides
    std::array<int, 4> dryClip_{};
    std::vector<size_t> covers_;     // scratch of DirtyRect
    uint64_t textTextures_ = 0;  // text textures made or freed, ever
    uint64_t textsMadeWhileDrawing_ = 0;
    uint64_t blendedStraight_ = 0;
    uint64_t textFrees_ = 0;     // of those, freed
    uint64_t lastFrees_ = 0;     // textures freed, ever, when the frame on screen was drawn
    float lastCamSize_ = 0;
    bool haveCamSize_ = false;
    bool zooming_ = false;  // the camera changed size since the last frame
    int zoomDirection_ = 1;  // +1 when the world grows on screen
    int settleFrames_ = 0;   // frames left drawing from the zoom's steps
};

// Colour channel 0..1 to 0..255, clamped.
uint8_t ColorByte(float v);

} // namespace platform
