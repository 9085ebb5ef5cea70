#pragma once
// The game's sprites: SVG files rasterised on demand at the pixel size they are drawn at.
//
// - SpriteLibrary reads every <name>.svg of a folder once (the bytes and the authored size)
//   and registers each sprite's world size in engine::SpriteCatalog at the authoring scale
//   of the art (kAuthoredPixelsPerUnit authored pixels per world unit). It holds no
//   textures, so several renderers share one.
// - SpriteCache belongs to one SDL renderer and keeps textures in two ways:
//   - Fit::Bucket (what a GPU draws): a texture whose larger side is at least `pixels`, from
//     size buckets 2^(k/2) of the authored size, reusing a cached bucket up to twice as
//     large, so a zoom or a pulse does not rasterise every frame.
//   - Fit::Exact (what the software renderer draws fast: a 1:1 copy is several times
//     cheaper than a scaled one): a texture whose larger side is `pixels` rounded. A size
//     not cached yet is rasterised when it was also asked for in the previous frame (a
//     steady size) or when nothing else is cached; otherwise the nearest cached texture
//     stands in, so a size that changes every frame costs no rasterising. At most
//     kRasterisePerFrame new exact textures a frame and kExactPerSprite kept per sprite;
//     a size left undrawn for ten seconds goes, but for each sprite's most recent one, and
//     over a byte budget sooner (kUprightBytes).
//   - With background rasterising on (the window does it), a steady size that has a stand-in
//     is rasterised on worker threads instead and replaces the stand-in at a BeginFrame once
//     ready, so no frame waits for an SVG; only a sprite with nothing cached at all is made
//     at once. While sizes are moving (SetSizesMoving: the camera zooms) nothing new is
//     asked for: every size of a zoom would be stale before it was ready.
// - Textures that are opaque but for their outermost ring of pixels (the floor, the walls)
//   are copied without blending.
// - A name without a readable, non-empty SVG is logged once and Get returns no texture; the
//   renderer then draws its placeholder. Names are plain file names: anything with a path
//   separator or "..", or an empty name, is never looked up on disk.
#include "engine/math.h"
#include "engine/svg_size.h"

#include <filesystem>
#include <memory>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace platform {

class RowSharer;

// Authored pixels per world unit of the sprite art (assets/sprites/README.md); UI sprites
// are authored at one pixel per canvas unit.
inline constexpr float kAuthoredPixelsPerUnit = 100;

// Lookups by string_view without making a std::string (drawing looks up every sprite of
// every frame).
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct SvgSource {
    std::string bytes;
    float width = 0, height = 0;  // authored size in px
};

using engine::SvgAuthoredSize;

// Rasterises SVG bytes so that the larger side is `maxSide` pixels; null on failure or when
// the result has no visible pixel.
SDL_Surface* RasteriseSvg(const std::string& bytes, int maxSide);
// A texture of `surface`'s pixels (not taken), the same as SDL_CreateTextureFromSurface makes;
// on the software renderer a streaming one for ARGB and ABGR, whose pixels SDL_LockTexture
// gives where they lie.
SDL_Texture* TextureOf(SDL_Renderer* renderer, SDL_Surface* surface, bool software);

class SpriteLibrary {
public:
    // Reads `dir`/*.svg. A missing folder is logged once and gives an empty library.
    static std::shared_ptr<SpriteLibrary> Load(const std::filesystem::path& dir);

    const SvgSource* Find(std::string_view name) const;
    const std::filesystem::path& dir() const { return dir_; }
    size_t size() const { return sources_.size(); }
    std::vector<std::string> Names() const;
    // Logs `line` the first time `name` is reported; later reports are silent.
    void ReportOnce(const std::string& name, std::string_view line) const;

private:
    std::filesystem::path dir_;
    std::unordered_map<std::string, SvgSource, NameHash, std::equal_to<>> sources_;
    mutable std::mutex logMutex_;
    mutable std::set<std::string> reported_;
};

class SpriteCache {
public:
    enum class Fit { Bucket, Exact };
    static constexpr int kRasterisePerFrame = 24;
    static constexpr size_t kExactPerSprite = 4;
    // An exact size not drawn for kUnusedFrames goes (checked every kSweepFrames), unless it
    // is the sprite's most recent one.
    static constexpr uint64_t kUnusedFrames = 600;
    static constexpr uint64_t kSweepFrames = 60;
    // Finished background sizes made into textures at one frame's start, at most this many
    // and this many pixels (always at least one); the rest wait for the next, so a zoom's
    // batch of new sizes does not land in one frame.
    static constexpr int kUploadsPerFrame = 12;
    static constexpr long long kUploadPixelsPerFrame = 1 << 20;
    static constexpr long long kInPlacePixels = 1 << 18;
    // Sizes the workers rasterised straight into their textures (see MakeTarget).
    uint64_t madeInPlace() const { return inPlace_; }

    SpriteCache(SDL_Renderer* renderer, std::shared_ptr<const SpriteLibrary> library);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        bool opaque = false;  // see Prepare
        explicit operator bool() const { return texture != nullptr; }
    };
    // A texture of the sprite for drawing its larger side `pixels` wide (at most 4096).
    Texture Get(std::string_view name, float pixels, Fit fit = Fit::Bucket);
    // The sprite turned by `degrees` (clockwise on screen, as SDL_RenderCopyEx) and flipped,
    // from its upright pixels at `side` (the larger side of a texture this cache holds for it:
    // an exact size, a bucket or a stand-in), for a copy centred where the sprite is, 1:1 when
    // `side` is the size drawn, else scaled: the software renderer turns a texture with fresh
    // surfaces on every draw, which costs ten times a copy and allocates. Angles are kept in
    // steps of kTurnStepDegrees; the upright pixels and the turned textures are cached (at most
    // kTurnedKept and kTurnedBytes of pixels). Empty when no cached texture has that side
    // (nothing is rasterised for a size of a moment) or the per-frame budget is spent.
    // `look` (below kTurnLooks) keeps apart copies of one turn that are drawn differently
    // (tinted or not, translucent or not, scaled or not): SDL's software blitter builds its
    // blit anew, with an allocation, whenever one surface's way of drawing changes between two
    // copies, so each way gets a texture of its own.
    static constexpr unsigned kTurnLooks = 8;
    static constexpr float kTurnStepDegrees = 2.0f;
    static constexpr size_t kTurnedKept = 8192;
    // A turn is cheap to make again (a few microseconds for a bullet) and a run turns 7 to 9
    // MiB of them: half of that held costs a few per cent of a frame and saves 6 MiB of peak.
    static constexpr size_t kTurnedBytes = size_t{6} << 20;
    static constexpr int kTurnPerFrame = 96;
    // A small sprite met turned (a spinning particle) soon shows every angle: the rest of
    // its turns are made in the next frames, kTurnWarmPerFrame squares of 48 px of them a
    // frame (45 small particles, fewer larger ones), rather than one new turn (and its
    // allocations) in almost every frame of a run.
    static constexpr int kTurnWarmSide = 48;
    static constexpr int kTurnWarmPerFrame = 45;
    // With `make` false only a turn already cached is given.
    Texture GetTurned(std::string_view name, int side, float degrees, bool flipX, bool flipY, unsigned look = 0,
                      bool make = true);
    // Sets the texture's tint and its blend mode for one draw: an opaque texture drawn
    // unturned at full alpha is copied, anything else blends.
    static void Prepare(const Texture& t, uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool turned = false);
    // Starts a frame for the steady-size rule of Fit::Exact, and takes in what the workers
    // finished.
    void BeginFrame();
    void SetBackgroundRasterising(bool on);
    bool backgroundRasterising() const { return worker_ != nullptr; }
    void SetSizesMoving(bool moving) { sizesMoving_ = moving; }
    // The surface a software renderer made with SDL_CreateSoftwareRenderer draws into (a
    // window's is found without it).
    void SetTargetSurface(SDL_Surface* surface) { target_ = surface; }
    // Called before textures are freed while a frame is drawn (their pixels may still be
    // read by drawing that is kept for later).
    void SetBeforeFree(void (*call)(void*), void* context) {
        beforeFree_ = call;
        beforeFreeContext_ = context;
    }
    // Threads that share the rows of a sprite turned on this one (not owned; null: none).
    void SetRowSharer(RowSharer* sharer) { sharer_ = sharer; }
    // The exact size `side` when it is cached, else empty; nothing is made or queued.
    Texture Cached(std::string_view name, int side);
    // Queues the exact size `side` on the workers unless it is cached or queued already, even
    // while sizes move: a zoom's coming sizes are known before it reaches them. A size so
    // queued that no frame asks for again (with Ahead, Cached or Get) by the next one is
    // dropped, before the workers make it or once they have: the camera has passed it, or
    // the zoom is over, and the workers are free sooner for the sizes it ends on.
    void Ahead(std::string_view name, int side);
    // Waits for every queued background job and takes the results in (tests, benchmarks).
    void FinishBackground();
    // Waits for every queued background job, taking nothing in: the next frames take the
    // results as they would have come (tests).
    void WaitBackground();
    size_t backgroundPending() const;
    // Authored size in px, zero when the sprite is unknown.
    engine::Vec2 AuthoredSize(std::string_view name) const;
    // Rasterises every sprite of the library at `scale` x its authored size, on worker
    // threads, so the first frames do not stall. For Fit::Exact a sprite larger than
    // kStandInSide at that scale gets only a stand-in of kStandInSide, kept for good: most
    // large sprites (card faces and art, skills not taken) are never drawn at that size, and
    // the first frame that draws one queues its real size on the workers at once.
    static constexpr int kStandInSide = 64;
    void Preload(float scale, Fit fit = Fit::Bucket);
    // Exact sizes held above `bytes` of pixels (a zoom's steps and end, a panel's pictures):
    // those undrawn for kIdleBeforeFreed frames go, the least recently drawn first. Each
    // sprite's stand-in stays, and so does its start-up size once drawn at it (the world at
    // the usual camera: a menu after a death shows it again at once). Checked every
    // kBudgetFrames. A zoom's steps (sizes made ahead with Ahead) are each drawn for a few
    // frames only: they go once undrawn for kStepIdleBeforeFreed, as held for a second they
    // kept 8 to 11 MiB at the zoom's end; a panel's pictures come back within a second.
    // Whatever the budget, a step goes at the start of the frame after the one that drew the
    // sprite at another size (the camera moved on to the next step, or the exact size came in
    // at the zoom's end), and a step made ahead and never drawn once a frame has not asked
    // for it (the zoom stopped short of it).
    static constexpr size_t kUprightBytes = size_t{16} << 20;
    static constexpr uint64_t kIdleBeforeFreed = 60;
    static constexpr uint64_t kStepIdleBeforeFreed = 20;
    static constexpr uint64_t kBudgetFrames = 5;
    void SetUprightBudget(size_t bytes) { uprightBudget_ = bytes; }
    // The world's scene, counted by its loads. When it is built again (the menu after a
    // result), the turns go, and the upright pixels they were made from: what drew them (a
    // run's bullets and particles) is gone, they take a few microseconds each to make again,
    // and the new scene's pictures arrive in those frames. The heap's free pages go back to
    // the system soon after.
    void SetScene(uint64_t loads);
    // The heap's free pages go back kTrimAfterFrames after the scene is built again, not in
    // its first frame, the session's busiest (the world built, the turns freed, the new
    // panel's texts laid out): a trim there cost 1 to 2 ms of it. Big pictures have pages of
    // their own (see TuneHeap), so the new scene's do not fill the holes the turns leave.
    static constexpr uint64_t kTrimAfterFrames = 30;
    uint64_t heapTrims() const { return heapTrims_; }
    // Makes ahead, on worker threads, the sizes these asks need and the cache lacks (as Get
    // would pick a bucket; an exact size), so the frame that asks draws them at once: neither
    // rasterising in the frame nor a stand-in replaced a few frames later.
    struct SizeAsk {
        std::string_view name;
        float pixels = 0;
        Fit fit = Fit::Bucket;
    };
    void PreloadSizes(const std::vector<SizeAsk>& asks);
    size_t textureCount() const;
    // Pixels held, in bytes: upright textures (exact sizes and buckets), turned textures, the
    // upright surfaces turns are made from, and the textures of sizes the workers are making.
    struct Footprint {
        size_t upright = 0, turned = 0, turnSources = 0, making = 0;
    };
    Footprint footprint() const;
    // Textures made or freed so far: a change means something may draw differently.
    uint64_t textureChanges() const { return textureChanges_; }
    // Of those, the ones that freed textures (whose addresses a new texture may then take).
    uint64_t textureFrees() const { return textureFrees_; }
    // Exact sizes pushed out by newer ones wait, undrawn, up to kRetiredKept of them, until
    // the renderer has drawn a whole frame and calls this.
    static constexpr size_t kRetiredKept = 8;
    void FreeRetired();
    const SpriteLibrary& library() const { return *library_; }

private:
    struct Bucket { int k; Texture tex; };
    struct Exact {
        int side;
        Texture tex;
        uint64_t lastUsed;
        bool standIn = false;
        bool drawn = false;  // drawn at this very size, not only standing in for others
        bool step = false;   // made ahead for a zoom
        uint64_t asked = 0;  // a step: the last frame the zoom asked for it ahead
    };
    struct Miss { int side; uint64_t frame; };
    struct Entry {
        std::string name;
        const SvgSource* source = nullptr;
        std::vector<Bucket> buckets;
        std::vector<Exact> exact;
        std::vector<Miss> misses;
        std::vector<int> queued;  // exact sides the workers are making
        // Of those, the ones a zoom asked for ahead, and the frame each was last asked for.
        struct Step { int side; uint64_t asked; };
        std::vector<Step> steps;
        bool failed = false;
        int startSide = 0;  // the size made at start (0: none), when larger than its stand-in
    };
    struct Worker;
    struct WorkerJob;
    void TakeFinished(bool wait);
    // A zoom's step that no frame asked for since the one before has been passed by the
    // camera (or the zoom is over): it would only be drawn never, held for a while and freed.
    bool StaleStep(const Entry& e, int side) const;
    static void TouchStep(Entry& e, int side, uint64_t frame);
    void DropStaleSteps();
    // The steps the camera has moved on from or stopped short of (see kUprightBytes).
    void DropPassedSteps();
    bool stepsHeld_ = false;
    void Queue(Entry& e, int side);
    // A size of at least kInPlacePixels queued on the software renderer gets its texture at
    // the next frame's start (up to kUploadPixelsPerFrame of them a frame), and the worker
    // rasterises into the texture's pixels: no second copy of a floor while it is made into a
    // texture, and no copy in the frame that takes it in.
    void MakeTarget(WorkerJob& j);
    bool WantsTarget(WorkerJob& j) const;  // and works out its size
    void StartDeferred();
    void ReleaseTarget(const WorkerJob& j);
    size_t targetBytes_ = 0;
    std::vector<std::pair<Entry*, int>> deferred_;  // large sizes queued, their textures not made yet
    Texture Adopt(SDL_Texture* texture, int w, int h, bool opaque);
    bool handOff_ = false;
    long long targetPixelsThisFrame_ = 0;
    uint64_t inPlace_ = 0;
    void SweepExact();
    struct Turned {
        Texture tex;
        uint64_t lastUsed;
    };
    struct Upright {
        SDL_Surface* surface;
        uint64_t lastUsed;
    };
    Entry* Lookup(std::string_view name);
    static uint64_t TurnKey(const Entry* e, int side, int step, bool flipX, bool flipY, unsigned look);
    // Turns the upright pixels of `e` at `side` by `step` and keeps the texture under `key`;
    // `ahead` when made before it is drawn.
    Texture MakeTurn(Entry* e, int side, int step, bool flipX, bool flipY, uint64_t key, bool ahead);
    void WarmTurns();
    // Has SDL's software blitter build the blit of a new turn onto the target now, the way
    // `look` draws it, by copying one transparent pixel of `pixels`: otherwise the turn's
    // first draw builds it (an allocation), and turns made ahead are first drawn in later,
    // steady frames.
    void MapBlit(SDL_Texture* texture, SDL_Surface* pixels, unsigned look);
    struct TurnWarm {
        Entry* entry;
        int side;
        bool flipX, flipY;
        unsigned look;
        int next;  // the next step to look at
    };
    static int BucketFor(const SvgSource& s, float pixels);
    static int SideFor(const SvgSource& s, int k);
    struct SizeJob { Entry* entry; int key; int side; Fit fit; SDL_Surface* surface = nullptr; bool standIn = false; bool opaque = false; };
    // Rasterises the jobs on worker threads, then makes their textures here.
    void MakeAll(std::vector<SizeJob>& jobs);
    Texture GetBucket(Entry& e, float pixels);
    Texture GetExact(Entry& e, float pixels);
    Texture Nearest(const Entry& e, float pixels) const;
    // Makes a texture of the surface (taking it); an empty texture on failure. `knownOpaque`:
    // 1 or 0 when the surface's opacity was found already (on a worker), -1 to look here.
    Texture Upload(Entry& e, SDL_Surface* surface, int knownOpaque = -1);
    void AddExact(Entry& e, int side, Texture t, bool standIn = false);
    // Only the stand-in made at start: the sprite was never drawn at a size of its own.
    static bool OnlyStandIn(const Entry& e);
    void KeepToBudget();
    static size_t PixelBytes(const Texture& t);
    size_t UprightBytes() const;  // exact sizes and buckets

    SDL_Renderer* renderer_;
    bool software_ = false;  // upright textures are streaming: their pixels can be read in place
    SDL_Surface* target_ = nullptr;
    void (*beforeFree_)(void*) = nullptr;
    void* beforeFreeContext_ = nullptr;
    RowSharer* sharer_ = nullptr;
    std::shared_ptr<const SpriteLibrary> library_;
    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
    uint64_t frame_ = 0;
    int rasterisedThisFrame_ = 0;
    uint64_t textureChanges_ = 0;
    uint64_t textureFrees_ = 0;
    std::vector<SDL_Texture*> retired_;
    // Turns pushed out of a full cache, freed a few at a time at the start of frames.
    std::vector<SDL_Texture*> doomed_;
    static constexpr size_t kDoomedPerFrame = 96;
    void FreeDoomed();
    bool sizesMoving_ = false;
    std::unique_ptr<Worker> worker_;
    std::unordered_map<uint64_t, Turned> turned_;    // by entry, side, angle step and flips
    std::unordered_map<uint64_t, Upright> upright_;  // by entry and side
    int turnedThisFrame_ = 0;
    std::vector<TurnWarm> warming_;
    uint64_t evictions_ = 0;
    size_t turnedBytes_ = 0;  // pixels of the turned textures kept
    size_t uprightBudget_ = kUprightBytes;
    uint64_t scene_ = 0;
    uint64_t trimAt_ = 0;  // the frame that gives the heap's free pages back (0: none due)
    uint64_t heapTrims_ = 0;
    size_t queuedSteps_ = 0;  // zoom steps queued on the workers, in all entries' steps
    // Reused from check to check: the budget's sort allocates nothing once it has grown.
    std::vector<std::pair<uint64_t, std::pair<Entry*, int>>> budgetScratch_;
};

} // namespace platform
