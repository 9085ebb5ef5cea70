#include "platform/sdl/sprites.h"

#include "engine/log.h"
#include "engine/render.h"
#include "platform/sdl/heap.h"
#include "platform/sdl/threads.h"
#include "platform/sdl/turn_surface.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace platform {

namespace {

constexpr int kMaxSide = 4096;

bool PlainName(std::string_view name) {
    return !name.empty() && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool AnyVisiblePixel(SDL_Surface* s) {
    if (!s || s->w <= 0 || s->h <= 0) return false;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    bool any = false;
    const Uint32 amask = s->format->Amask;
    for (int y = 0; y < s->h && !any; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] & amask) { any = true; break; }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return any;
}

} // namespace

namespace {

// SDL_image's surface of the SVG, visible or not.
SDL_Surface* RasteriseWhole(const std::string& bytes, int maxSide) {
    engine::Vec2 size = SvgAuthoredSize(bytes);
    if (size.x <= 0 || size.y <= 0) return nullptr;
    maxSide = std::clamp(maxSide, 1, kMaxSide);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* s = size.x >= size.y ? IMG_LoadSizedSVG_RW(rw, maxSide, 0) : IMG_LoadSizedSVG_RW(rw, 0, maxSide);
    SDL_RWclose(rw);
    return s;
}

// The pixel size SDL_image gives a sprite rasterised with its larger side `side`, worked out
// as it does; a guess that misses only costs the copy it was to save.
void RasterSize(const SvgSource& s, int side, int& w, int& h) {
    side = std::clamp(side, 1, kMaxSide);
    const float scale = static_cast<float>(side) / (s.width >= s.height ? s.width : s.height);
    w = static_cast<int>(std::ceil(s.width * scale));
    h = static_cast<int>(std::ceil(s.height * scale));
}

} // namespace

SDL_Surface* RasteriseSvg(const std::string& bytes, int maxSide) {
    SDL_Surface* s = RasteriseWhole(bytes, maxSide);
    if (s && !AnyVisiblePixel(s)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// --- SpriteLibrary ------------------------------------------------------------------------

std::shared_ptr<SpriteLibrary> SpriteLibrary::Load(const std::filesystem::path& dir) {
    auto lib = std::make_shared<SpriteLibrary>();
    lib->dir_ = dir;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) {
        engine::Debug::LogAlways("sprites: cannot read the sprite folder " + dir.string() + ": " + ec.message());
        return lib;
    }
    for (const auto& f : it) {
        if (!f.is_regular_file(ec) || f.path().extension() != ".svg") continue;
        std::ifstream in(f.path(), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        SvgSource src;
        src.bytes = ss.str();
        engine::Vec2 size = SvgAuthoredSize(src.bytes);
        std::string name = f.path().stem().string();
        if (size.x <= 0 || size.y <= 0) {
            engine::Debug::LogAlways("sprites: " + f.path().string() + " has no readable width and height");
            continue;
        }
        src.width = size.x;
        src.height = size.y;
        engine::SpriteCatalog::Set(name, {size.x / kAuthoredPixelsPerUnit, size.y / kAuthoredPixelsPerUnit});
        lib->sources_.emplace(std::move(name), std::move(src));
    }
    return lib;
}

const SvgSource* SpriteLibrary::Find(std::string_view name) const {
    if (!PlainName(name)) return nullptr;
    auto it = sources_.find(name);
    return it == sources_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteLibrary::Names() const {
    std::vector<std::string> out;
    out.reserve(sources_.size());
    for (const auto& [name, src] : sources_) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

void SpriteLibrary::ReportOnce(const std::string& name, std::string_view line) const {
    std::lock_guard<std::mutex> lock(logMutex_);
    if (reported_.insert(name).second) engine::Debug::LogAlways(line);
}

// --- SpriteCache --------------------------------------------------------------------------

SpriteCache::Texture SpriteCache::GetTurned(std::string_view name, int side, float degrees, bool flipX, bool flipY,
                                            unsigned look, bool make) {
    Entry* e = Lookup(name);
    if (e->failed || side < 1 || side > kMaxSide) return {};
    // Only a size that is cached upright turns: the rest wait for the steady-size rule.
    auto hasSide = [&](const Texture& t) { return std::max(t.w, t.h) == side; };
    if (std::none_of(e->exact.begin(), e->exact.end(), [&](const Exact& x) { return hasSide(x.tex); }) &&
        std::none_of(e->buckets.begin(), e->buckets.end(), [&](const Bucket& b) { return hasSide(b.tex); }))
        return {};
    constexpr int kSteps = static_cast<int>(360.0f / kTurnStepDegrees + 0.5f);
    float turn = degrees - 360.0f * std::floor(degrees / 360.0f);
    const int step = static_cast<int>(std::lround(turn / kTurnStepDegrees)) % kSteps;
    const uint64_t key = TurnKey(e, side, step, flipX, flipY, look);
    if (auto it = turned_.find(key); it != turned_.end()) {
        it->second.lastUsed = frame_;
        return it->second.tex;
    }
    if (!make || turnedThisFrame_ >= kTurnPerFrame) return {};
    ++turnedThisFrame_;
    Texture t = MakeTurn(e, side, step, flipX, flipY, key, false);
    if (t && side <= kTurnWarmSide) {
        const unsigned l = look % kTurnLooks;
        const bool known = std::any_of(warming_.begin(), warming_.end(), [&](const TurnWarm& w) {
            return w.entry == e && w.side == side && w.flipX == flipX && w.flipY == flipY && w.look == l;
        });
        if (!known) warming_.push_back({e, side, flipX, flipY, l, 0});
    }
    return t;
}

uint64_t SpriteCache::TurnKey(const Entry* e, int side, int step, bool flipX, bool flipY, unsigned look) {
    const auto entryBits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e));
    const uint64_t sizeKey = entryBits * 4099u + static_cast<uint64_t>(side);
    return ((sizeKey * 1031u + static_cast<uint64_t>(step)) * 4u + (flipX ? 1u : 0u) + (flipY ? 2u : 0u)) * kTurnLooks +
           look % kTurnLooks;
}

namespace {
bool OpaqueInside(SDL_Surface* s);
} // namespace

SpriteCache::Texture SpriteCache::MakeTurn(Entry* e, int side, int step, bool flipX, bool flipY, uint64_t key, bool ahead) {
    const auto entryBits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e));
    const uint64_t sizeKey = entryBits * 4099u + static_cast<uint64_t>(side);
    auto up = upright_.find(sizeKey);
    if (up == upright_.end()) {
        SDL_Surface* s = RasteriseSvg(e->source->bytes, side);
        if (!s) return {};
        up = upright_.emplace(sizeKey, Upright{s, frame_}).first;
    }
    up->second.lastUsed = frame_;
    SDL_Surface* turnedSurface =
        TurnSurface(up->second.surface, static_cast<float>(step) * kTurnStepDegrees, flipX, flipY, sharer_);
    if (!turnedSurface) return {};
    Texture t;
    t.texture = TextureOf(renderer_, turnedSurface, software_);
    // A turn made ahead is not on screen and frees nothing: an idle frame stays idle.
    if (!ahead) ++textureChanges_;
    t.w = turnedSurface->w;
    t.h = turnedSurface->h;
    if (!t.texture) {
        SDL_FreeSurface(turnedSurface);
        return {};
    }
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    // A turn on the software renderer is blended from its pixels by the renderer, 1:1 or
    // stretched, not by SDL, so it needs no blit of SDL's: one would cost a walk of SDL's list of
    // the target's blits when freed, and a burst of sparks frees hundreds a frame. (A stretch
    // across a clip's edge is SDL's to draw; its first copy makes the blit.)
    int access = 0;
    SDL_QueryTexture(t.texture, nullptr, &access, nullptr, nullptr);
    if (!(software_ && access == SDL_TEXTUREACCESS_STREAMING)) MapBlit(t.texture, turnedSurface, static_cast<unsigned>(key % kTurnLooks));
    SDL_FreeSurface(turnedSurface);
    const size_t bytes = PixelBytes(t);
    if (turned_.size() >= kTurnedKept || turnedBytes_ + bytes > kTurnedBytes) {
        // Full: the least recently drawn half goes, so this is rare. Small turns (particles)
        // are many and cheap; the byte budget is what holds the large ones back.
        ++evictions_;
        std::vector<std::pair<uint64_t, uint64_t>> ages;
        ages.reserve(turned_.size());
        for (const auto& [k, v] : turned_) ages.push_back({v.lastUsed, k});
        std::nth_element(ages.begin(), ages.begin() + static_cast<long>(ages.size() / 2), ages.end());
        for (size_t i = 0; i < ages.size() / 2; ++i) {
            auto it = turned_.find(ages[i].second);
            turnedBytes_ -= PixelBytes(it->second.tex);
            // Freed over the next frames: a full cache of small turns is thousands of
            // textures, and freeing half at once held one frame up by well over 10 ms.
            doomed_.push_back(it->second.tex.texture);
            turned_.erase(it);
        }
        ++textureChanges_;
        for (auto it = upright_.begin(); it != upright_.end();) {
            if (it->second.lastUsed + 600 < frame_) {
                SDL_FreeSurface(it->second.surface);
                it = upright_.erase(it);
            } else {
                ++it;
            }
        }
    }
    turned_.emplace(key, Turned{t, frame_});
    turnedBytes_ += bytes;
    return t;
}

void SpriteCache::MapBlit(SDL_Texture* texture, SDL_Surface* pixels, unsigned look) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) == 0 ||
        SDL_GetRenderTarget(renderer_) != nullptr || pixels->format->format != SDL_PIXELFORMAT_ARGB8888)
        return;
    // A pixel of alpha 0 blends to nothing whatever tint or alpha it is drawn with.
    int px = -1, py = -1;
    for (int y = 0; y < pixels->h && px < 0; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
        for (int x = 0; x < pixels->w; ++x)
            if ((row[x] >> 24) == 0) {
                px = x, py = y;
                break;
            }
    }
    // Inside the clip, or SDL cuts the copy away before it builds anything.
    SDL_Rect clip{};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_RenderGetClipRect(renderer_, &clip);
        if (clip.w < 2 || clip.h < 1) return;
    }
    // With no such pixel (a square turned a right angle) the two target pixels it covers are
    // put back as they were.
    SDL_Surface* target = target_;
    if (!target) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        target = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    int tw = 0, th = 0;
    Uint32 kept[2] = {};
    Uint32* at = nullptr;
    if (px < 0) {
        if (!target || target->format->BytesPerPixel != 4 || SDL_GetRendererOutputSize(renderer_, &tw, &th) != 0 ||
            target->w != tw || target->h != th || clip.x + 2 > tw || clip.y + 1 > th)
            return;
        px = py = 0;
        SDL_RenderFlush(renderer_);
        at = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + clip.y * target->pitch) + clip.x;
        kept[0] = at[0], kept[1] = at[1];
    }
    // The blit depends on which of tint, alpha and scaling are on, not on their values.
    const Uint8 c = (look & 1u) != 0 ? 254 : 255, a = (look & 2u) != 0 ? 254 : 255;
    SDL_SetTextureColorMod(texture, c, c, c);
    SDL_SetTextureAlphaMod(texture, a);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    const SDL_Rect src{px, py, 1, 1};
    const SDL_Rect dst{clip.x, clip.y, (look & 4u) != 0 ? 2 : 1, 1};
    SDL_RenderCopy(renderer_, texture, &src, &dst);
    if (at) {
        SDL_RenderFlush(renderer_);
        at[0] = kept[0], at[1] = kept[1];
    }
}

void SpriteCache::WarmTurns() {
    constexpr int kSteps = static_cast<int>(360.0f / kTurnStepDegrees + 0.5f);
    int budget = kTurnWarmPerFrame;
    const uint64_t evictedBefore = evictions_;
    while (!warming_.empty() && budget > 0) {
        TurnWarm& w = warming_.front();
        for (; w.next < kSteps && budget > 0; ++w.next) {
            const uint64_t key = TurnKey(w.entry, w.side, w.next, w.flipX, w.flipY, w.look);
            if (turned_.count(key) != 0) continue;
            const Texture t = MakeTurn(w.entry, w.side, w.next, w.flipX, w.flipY, key, true);
            if (!t) break;
            // Counted by pixels, a unit being a 48 px square: a set of larger turns comes over
            // more frames instead of adding milliseconds to a busy one.
            budget -= std::max(1, (t.w * t.h + 2303) / 2304);
        }
        // A full cache would evict what this warms and warm it again: a set that did not fit
        // is left to be turned as it is drawn.
        if (w.next >= kSteps || evictions_ != evictedBefore || budget > 0) warming_.erase(warming_.begin());
        if (evictions_ != evictedBefore) {
            warming_.clear();
            break;
        }
    }
}

struct SpriteCache::WorkerJob {
    Entry* entry;
    int side;
    const std::string* bytes;
    SDL_Surface* surface = nullptr;
    bool opaque = false;  // found here, not in the frame that makes its texture
    // A large size's texture, made when it was queued, and its pixels' block: rasterised
    // straight into (`inPlace` once done), with no surface of its own to copy from.
    SDL_Texture* target = nullptr;
    SdlBlock block;
    void* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
    bool inPlace = false;
    bool blockLost = false;  // the block went with a failed raster: the texture must stay
};

// Rasterises queued sizes off the drawing thread; textures are still made on it.
struct SpriteCache::Worker {
    using Job = WorkerJob;
    static void Make(Job& j);
    static constexpr size_t kMaxQueued = 512;

    Worker() {
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 3u) - 1;
        for (unsigned i = 0; i < n; ++i) threads.emplace_back([this] { Run(); });
    }
    ~Worker() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
        for (std::thread& t : threads) t.join();
        for (Job& j : done) SDL_FreeSurface(j.surface);
        // On the renderer's thread, as the cache that owns this is.
        for (const Job& j : todo) DropTarget(j);
        for (const Job& j : done) DropTarget(j);
    }
    static void DropTarget(const Job& j) {
        if (j.target && !j.blockLost) SDL_DestroyTexture(j.target);
    }
    void Run() {
        MarkBackgroundThread();
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || !todo.empty(); });
            if (stop) return;
            Job j = todo.front();
            todo.pop_front();
            ++busy;
            lock.unlock();
            Make(j);
            lock.lock();
            --busy;
            done.push_back(j);
            idle.notify_all();
        }
    }
    // With `lock` held: until nothing is queued or being made.
    void WaitIdle(std::unique_lock<std::mutex>& lock) {
        idle.wait(lock, [&] { return todo.empty() && busy == 0; });
    }
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<Job> todo;
    std::vector<Job> done, taking;
    int busy = 0;
    bool stop = false;
    std::vector<std::thread> threads;
    int offCore = -1;  // KeepThreadsOffThisCore's, from the renderer's thread
};

void SpriteCache::Worker::Make(Job& j) {
    if (!j.target) {
        j.surface = RasteriseSvg(*j.bytes, j.side);
        j.opaque = j.surface && OpaqueInside(j.surface);
        return;
    }
    OfferSdlBlock(j.block);
    SDL_Surface* s = RasteriseWhole(*j.bytes, j.side);
    const bool taken = TakeBackSdlOffer();
    if (!taken) {
        // Another size than guessed: made apart and copied, as without a texture made first.
        if (s && !AnyVisiblePixel(s)) SDL_FreeSurface(s), s = nullptr;
        j.surface = s;
        j.opaque = s && OpaqueInside(s);
        return;
    }
    if (!s) {
        // SDL_image took the block and let go of it: the texture's pixels are gone with it,
        // so the texture is never used nor destroyed.
        j.blockLost = true;
        return;
    }
    const bool same = s->pixels == j.pixels && s->pitch == j.pitch && s->w == j.w && s->h == j.h &&
                      s->format->format == SDL_PIXELFORMAT_ABGR8888;
    j.inPlace = same && AnyVisiblePixel(s);
    j.opaque = j.inPlace && OpaqueInside(s);
    // The pixels are the texture's: the surface goes without them.
    s->flags |= SDL_PREALLOC;
    SDL_FreeSurface(s);
    if (!same) {
        // Not where the texture has its pixels (never seen): made again apart.
        j.surface = RasteriseSvg(*j.bytes, j.side);
        j.opaque = j.surface && OpaqueInside(j.surface);
    }
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::shared_ptr<const SpriteLibrary> library)
    : renderer_(renderer), library_(std::move(library)) {
    if (!library_) library_ = std::make_shared<SpriteLibrary>();
    SDL_RendererInfo info{};
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    retired_.reserve(kRetiredKept);
}

SpriteCache::~SpriteCache() {
    worker_.reset();
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
    for (SDL_Texture* t : doomed_) SDL_DestroyTexture(t);
    for (auto& [key, t] : turned_) SDL_DestroyTexture(t.tex.texture);
    for (auto& [key, u] : upright_) SDL_FreeSurface(u.surface);
    for (auto& [name, e] : entries_) {
        for (Bucket& b : e.buckets) SDL_DestroyTexture(b.tex.texture);
        for (Exact& x : e.exact) SDL_DestroyTexture(x.tex.texture);
    }
}

SpriteCache::Entry* SpriteCache::Lookup(std::string_view name) {
    auto it = entries_.find(name);
    if (it != entries_.end()) return &it->second;
    Entry e;
    e.name = std::string(name);
    e.source = library_->Find(name);
    if (!e.source) {
        e.failed = true;
        library_->ReportOnce(e.name, "sprites: no sprite '" + e.name + "' in " + library_->dir().string() +
                                         "; drawing a placeholder");
    }
    return &entries_.emplace(e.name, std::move(e)).first->second;
}

int SpriteCache::BucketFor(const SvgSource& s, float pixels) {
    float natural = std::max(s.width, s.height);
    float ratio = std::max(pixels, 1.0f) / natural;
    return std::clamp(static_cast<int>(std::ceil(2 * std::log2(ratio) - 1e-4f)), -16, 12);
}

int SpriteCache::SideFor(const SvgSource& s, int k) {
    float natural = std::max(s.width, s.height);
    return std::clamp(static_cast<int>(std::ceil(natural * std::exp2(static_cast<float>(k) * 0.5f))), 1, kMaxSide);
}

namespace {

// Opaque except for the outermost ring, which is only the anti-aliased edge.
bool OpaqueInside(SDL_Surface* s) {
    if (s->w < 3 || s->h < 3) return false;
    const Uint32 amask = s->format->Amask;
    for (int y = 1; y < s->h - 1; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 1; x < s->w - 1; ++x)
            if ((row[x] & amask) != amask) return false;
    }
    return true;
}

} // namespace

// The software renderer keeps a texture's pixels in a surface of the same format, and lets a
// streaming texture's be read where they lie (SDL_LockTexture gives them, not a copy): the
// renderer blends and turns interface pictures from them, rather than from a copy read back
// beside the texture. Same format and same pixels as SDL_CreateTextureFromSurface makes.
SDL_Texture* TextureOf(SDL_Renderer* renderer, SDL_Surface* surface, bool software) {
    const Uint32 format = surface->format->format;
    if (!software || (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888))
        return SDL_CreateTextureFromSurface(renderer, surface);
    SDL_Texture* t = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h);
    if (!t) return SDL_CreateTextureFromSurface(renderer, surface);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const bool ok = SDL_UpdateTexture(t, nullptr, surface->pixels, surface->pitch) == 0;
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!ok) {
        SDL_DestroyTexture(t);
        return SDL_CreateTextureFromSurface(renderer, surface);
    }
    return t;
}

SpriteCache::Texture SpriteCache::Upload(Entry& e, SDL_Surface* surface, int knownOpaque) {
    Texture t;
    bool opaque = false;
    if (surface) {
        // A floor at a zoom's size is most of a megapixel to look through.
        opaque = knownOpaque >= 0 ? knownOpaque != 0 : OpaqueInside(surface);
        t.texture = TextureOf(renderer_, surface, software_);
        ++textureChanges_;
        t.w = surface->w;
        t.h = surface->h;
        SDL_FreeSurface(surface);
    }
    if (!t.texture) {
        // Only a sprite that never drew is broken; a failed extra size keeps the others.
        if (e.buckets.empty() && e.exact.empty()) {
            e.failed = true;
            library_->ReportOnce(e.name, "sprites: '" + e.name + "' does not rasterise to anything visible" +
                                             (surface ? std::string(": ") + SDL_GetError() : std::string()) +
                                             "; drawing a placeholder");
        }
        return {};
    }
    t.opaque = opaque;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    return t;
}

SpriteCache::Texture SpriteCache::Adopt(SDL_Texture* texture, int w, int h, bool opaque) {
    Texture t;
    t.texture = texture;
    t.w = w;
    t.h = h;
    t.opaque = opaque;
    ++textureChanges_;
    ++inPlace_;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    return t;
}

SpriteCache::Texture SpriteCache::GetBucket(Entry& e, float pixels) {
    int k = BucketFor(*e.source, pixels);
    for (const Bucket& b : e.buckets)
        if (b.k >= k && b.k <= k + 2) return b.tex;
    // At the size limit already: the largest there is.
    int side = SideFor(*e.source, k);
    if (!e.buckets.empty() && side >= kMaxSide && e.buckets.back().k >= k) return e.buckets.back().tex;
    Texture t = Upload(e, RasteriseSvg(e.source->bytes, side));
    if (t) {
        e.buckets.push_back({k, t});
        std::sort(e.buckets.begin(), e.buckets.end(), [](const Bucket& a, const Bucket& b) { return a.k < b.k; });
    }
    return t;
}

SpriteCache::Texture SpriteCache::Nearest(const Entry& e, float pixels) const {
    // The smallest texture at least as large, else the largest: scaling down looks better.
    Texture best;
    int bestSide = 0;
    auto consider = [&](const Texture& t) {
        int side = std::max(t.w, t.h);
        bool better = !best || (side >= pixels ? (bestSide < pixels || side < bestSide) : (bestSide < pixels && side > bestSide));
        if (better) {
            best = t;
            bestSide = side;
        }
    };
    for (const Exact& x : e.exact) consider(x.tex);
    for (const Bucket& b : e.buckets) consider(b.tex);
    return best;
}

void SpriteCache::AddExact(Entry& e, int side, Texture t, bool standIn) {
    e.exact.push_back({side, t, frame_, standIn});
    const auto own = std::count_if(e.exact.begin(), e.exact.end(), [](const Exact& x) { return !x.standIn; });
    if (static_cast<size_t>(own) <= kExactPerSprite) return;
    // The stand-in is never the one pushed out, and the start-up size once drawn at only
    // last: a zoom's steps come and go through the other places.
    auto rank = [&](const Exact& x) { return x.standIn ? 2 : x.drawn && x.side == e.startSide ? 1 : 0; };
    auto oldest = std::min_element(e.exact.begin(), e.exact.end(), [&](const Exact& a, const Exact& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return a.lastUsed < b.lastUsed;
    });
    // Kept until the next whole frame: freed now, its address could go to a new texture, and
    // a frame that redraws only what changed could not tell the two apart (a breathing
    // picture's sizes come and go every few frames).
    if (retired_.size() >= kRetiredKept) FreeRetired();
    retired_.push_back(oldest->tex.texture);
    ++textureChanges_;
    e.exact.erase(oldest);
}

void SpriteCache::FreeRetired() {
    if (retired_.empty()) return;
    if (beforeFree_) beforeFree_(beforeFreeContext_);
    for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
    retired_.clear();
    ++textureFrees_;
}

SpriteCache::Texture SpriteCache::GetExact(Entry& e, float pixels) {
    const int side = std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxSide);
    for (Exact& x : e.exact)
        if (x.side == side) {
            x.lastUsed = frame_;
            x.drawn = true;
            return x.tex;
        }
    bool steady = false;
    for (const Miss& m : e.misses)
        if (m.side == side && m.frame + 1 == frame_) steady = true;
    TouchStep(e, side, frame_);
    std::erase_if(e.misses, [&](const Miss& m) { return m.side == side || m.frame + 1 < frame_; });
    e.misses.push_back({side, frame_});
    Texture fallback = Nearest(e, pixels);
    if (fallback && worker_) {
        // A sprite shown for the first time (a card turning over, a new kind of enemy) is
        // at its size from its first frame: waiting a frame more would only show the small
        // stand-in longer.
        if ((steady || OnlyStandIn(e)) && !sizesMoving_) Queue(e, side);
        // A sprite outgrowing its small stand-in gets the start-up size too: a size that
        // moves every frame (a burst, a pulse) never holds for two, and draws from it.
        if (e.startSide > 0 && std::max(fallback.w, fallback.h) < side &&
            std::none_of(e.exact.begin(), e.exact.end(), [&](const Exact& x) { return x.side == e.startSide; }))
            Queue(e, e.startSide);
        return fallback;
    }
    if (fallback && (!steady || rasterisedThisFrame_ >= kRasterisePerFrame)) return fallback;
    ++rasterisedThisFrame_;
    Texture t = Upload(e, RasteriseSvg(e.source->bytes, side));
    if (!t) return fallback;
    AddExact(e, side, t);
    return t;
}

bool SpriteCache::OnlyStandIn(const Entry& e) {
    return e.buckets.empty() && !e.exact.empty() &&
           std::all_of(e.exact.begin(), e.exact.end(), [](const Exact& x) { return x.standIn; });
}

void SpriteCache::Queue(Entry& e, int side) {
    if (std::find(e.queued.begin(), e.queued.end(), side) != e.queued.end()) return;
    Worker::Job job{};
    job.entry = &e;
    job.side = side;
    job.bytes = &e.source->bytes;
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        if (worker_->todo.size() + deferred_.size() >= Worker::kMaxQueued) return;
    }
    e.queued.push_back(side);
    if (WantsTarget(job)) {
        // Its texture is made at the next frame's start, after the steps the camera has
        // passed have gone: a zoom's next floor and the one it leaves are not held at once.
        deferred_.push_back({&e, side});
        return;
    }
    KeepThreadsOffThisCore(worker_->threads, worker_->offCore);
    std::lock_guard<std::mutex> lock(worker_->mutex);
    worker_->todo.push_back(job);
    worker_->wake.notify_one();
}

void SpriteCache::StartDeferred() {
    if (!deferred_.empty()) KeepThreadsOffThisCore(worker_->threads, worker_->offCore);
    for (const auto& [entry, side] : deferred_) {
        Entry& e = *entry;
        if (StaleStep(e, side)) {
            std::erase(e.queued, side);
            std::erase_if(e.steps, [&](const Entry::Step& st) { return st.side == side; });
            --queuedSteps_;
            continue;
        }
        Worker::Job job{};
        job.entry = &e;
        job.side = side;
        job.bytes = &e.source->bytes;
        MakeTarget(job);
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->todo.push_back(job);
        worker_->wake.notify_one();
    }
    deferred_.clear();
}

void SpriteCache::ReleaseTarget(const WorkerJob& j) {
    if (!j.target) return;
    targetBytes_ -= static_cast<size_t>(j.w) * static_cast<size_t>(j.h) * 4;
    Worker::DropTarget(j);
}

bool SpriteCache::WantsTarget(WorkerJob& j) const {
    if (!software_ || !handOff_) return false;
    RasterSize(*j.entry->source, j.side, j.w, j.h);
    return static_cast<long long>(j.w) * j.h >= kInPlacePixels;
}

void SpriteCache::MakeTarget(WorkerJob& j) {
    if (!WantsTarget(j)) return;
    const long long pixels = static_cast<long long>(j.w) * j.h;
    // A new texture's pixels are fresh pages the frame clears: a zoom's first frame queues
    // several floors: the first of them (however large) is made so, the rest are copied
    // when they come in, as before.
    if (targetPixelsThisFrame_ > 0 && targetPixelsThisFrame_ + pixels > kUploadPixelsPerFrame) return;
    targetPixelsThisFrame_ += pixels;
    // Made as TextureOf makes one of the surface SDL_image will make.
    NoteNextSdlBlock(static_cast<size_t>(j.w) * static_cast<size_t>(j.h) * 4);
    j.target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, j.w, j.h);
    j.block = TakeNotedSdlBlock();
    if (j.target && j.block && SDL_LockTexture(j.target, nullptr, &j.pixels, &j.pitch) == 0) {
        SDL_UnlockTexture(j.target);
        targetBytes_ += static_cast<size_t>(pixels) * 4;
        return;
    }
    if (j.target) SDL_DestroyTexture(j.target);
    j.target = nullptr;
    j.block = {};
}

SpriteCache::Texture SpriteCache::Cached(std::string_view name, int side) {
    Entry* e = Lookup(name);
    if (e->failed) return {};
    for (Exact& x : e->exact)
        if (x.side == side) {
            x.lastUsed = frame_;
            x.drawn = true;
            return x.tex;
        }
    TouchStep(*e, side, frame_);
    return {};
}

void SpriteCache::Ahead(std::string_view name, int side) {
    if (!worker_) return;
    Entry* e = Lookup(name);
    if (e->failed || side < 1 || side > kMaxSide) return;
    for (Exact& x : e->exact)
        if (x.side == side) {
            x.asked = frame_;
            return;
        }
    const bool queued = std::find(e->queued.begin(), e->queued.end(), side) != e->queued.end();
    if (queued) {
        TouchStep(*e, side, frame_);
        return;
    }
    Queue(*e, side);
    if (std::find(e->queued.begin(), e->queued.end(), side) != e->queued.end()) {
        e->steps.push_back({side, frame_});
        ++queuedSteps_;
    }
}

void SpriteCache::TouchStep(Entry& e, int side, uint64_t frame) {
    for (Entry::Step& s : e.steps)
        if (s.side == side) s.asked = frame;
}

bool SpriteCache::StaleStep(const Entry& e, int side) const {
    return std::any_of(e.steps.begin(), e.steps.end(), [&](const Entry::Step& s) { return s.side == side && s.asked + 1 < frame_; });
}

void SpriteCache::DropStaleSteps() {
    std::lock_guard<std::mutex> lock(worker_->mutex);
    // In the order queued: what a zoom asks for is behind whatever it asked for before, and
    // a burst of steps the camera has moved past would keep the sizes it ends on waiting.
    std::erase_if(worker_->todo, [&](const Worker::Job& j) {
        Entry& e = *j.entry;
        if (!StaleStep(e, j.side)) return false;
        ReleaseTarget(j);
        std::erase(e.queued, j.side);
        std::erase_if(e.steps, [&](const Entry::Step& s) { return s.side == j.side; });
        --queuedSteps_;
        return true;
    });
}

SpriteCache::Texture SpriteCache::Get(std::string_view name, float pixels, Fit fit) {
    Entry* e = Lookup(name);
    if (e->failed) return {};
    return fit == Fit::Exact ? GetExact(*e, pixels) : GetBucket(*e, pixels);
}

void SpriteCache::Prepare(const Texture& t, uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool turned) {
    SDL_SetTextureColorMod(t.texture, r, g, b);
    SDL_SetTextureAlphaMod(t.texture, a);
    SDL_SetTextureBlendMode(t.texture, t.opaque && a == 255 && !turned ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SpriteCache::FreeDoomed() {
    if (doomed_.empty()) return;
    const size_t n = std::min(doomed_.size(), kDoomedPerFrame);
    for (size_t i = 0; i < n; ++i) {
        SDL_DestroyTexture(doomed_.back());
        doomed_.pop_back();
    }
    // Nothing drawn changes, but an address freed may be taken by a new texture.
    ++textureFrees_;
}

void SpriteCache::BeginFrame() {
    // What follows frees textures (doomed, passed steps, sweeps, the budget): whatever the
    // frame before left to draw from them is drawn first.
    if (beforeFree_) beforeFree_(beforeFreeContext_);
    ++frame_;
    rasterisedThisFrame_ = 0;
    targetPixelsThisFrame_ = 0;
    turnedThisFrame_ = 0;
    FreeDoomed();
    WarmTurns();
    if (worker_ && queuedSteps_ > 0) DropStaleSteps();
    if (stepsHeld_) DropPassedSteps();
    if (!deferred_.empty()) StartDeferred();
    if (worker_) TakeFinished(false);
    if (frame_ % kSweepFrames == 0) SweepExact();
    if (frame_ % kBudgetFrames == 0) KeepToBudget();
    if (trimAt_ != 0 && frame_ >= trimAt_) {
        trimAt_ = 0;
        GiveBackFreeHeap();
        ++heapTrims_;
    }
}

void SpriteCache::DropPassedSteps() {
    bool any = false, freed = false;
    for (auto& [name, e] : entries_) {
        bool stepHere = false, drewLast = false;
        for (const Exact& x : e.exact) {
            stepHere = stepHere || x.step;
            drewLast = drewLast || (!x.standIn && x.drawn && x.lastUsed + 1 == frame_);
        }
        if (!stepHere) continue;
        any = true;
        std::erase_if(e.exact, [&](const Exact& x) {
            if (!x.step) return false;
            // Drawn before and not in the last frame, which drew the sprite at another size:
            // the camera has moved on to the next step, or the zoom's end size is in.
            const bool passed = x.drawn && x.lastUsed + 1 < frame_ && drewLast;
            // Made ahead, never drawn, and no longer asked for: the zoom stopped short of it.
            const bool overshot = !x.drawn && x.asked + 1 < frame_;
            if (!passed && !overshot) return false;
            SDL_DestroyTexture(x.tex.texture);
            freed = true;
            return true;
        });
    }
    stepsHeld_ = any;
    if (freed) ++textureChanges_, ++textureFrees_;
}

void SpriteCache::KeepToBudget() {
    size_t held = UprightBytes();
    if (held <= uprightBudget_) return;
    budgetScratch_.clear();
    for (auto& [name, e] : entries_)
        for (const Exact& x : e.exact)
            if (!x.standIn && !(x.drawn && x.side == e.startSide) &&
                x.lastUsed + (x.step ? kStepIdleBeforeFreed : kIdleBeforeFreed) < frame_)
                budgetScratch_.push_back({x.lastUsed, {&e, x.side}});
    std::sort(budgetScratch_.begin(), budgetScratch_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    bool freed = false;
    for (const auto& [lastUsed, where] : budgetScratch_) {
        if (held <= uprightBudget_) break;
        Entry& e = *where.first;
        auto it = std::find_if(e.exact.begin(), e.exact.end(), [&](const Exact& x) { return x.side == where.second && !x.standIn; });
        if (it == e.exact.end()) continue;
        held -= PixelBytes(it->tex);
        // Not drawn for a while, so not among the calls a partial redraw keeps.
        SDL_DestroyTexture(it->tex.texture);
        e.exact.erase(it);
        freed = true;
    }
    if (freed) ++textureChanges_, ++textureFrees_;
}

void SpriteCache::SetScene(uint64_t loads) {
    if (loads == scene_) return;
    scene_ = loads;
    if (turned_.empty() && upright_.empty()) return;
    if (beforeFree_) beforeFree_(beforeFreeContext_);
    // All at once (a run leaves a thousand or two: about a millisecond), so that the holes
    // they leave are there before the new scene's pictures grow the heap.
    for (auto& [key, t] : turned_) SDL_DestroyTexture(t.tex.texture);
    turned_.clear();
    turnedBytes_ = 0;
    warming_.clear();
    for (auto& [key, u] : upright_) SDL_FreeSurface(u.surface);
    upright_.clear();
    // The holes the turns leave go back to the system with the rest of the heap's free pages,
    // a little later (see kTrimAfterFrames).
    trimAt_ = frame_ + kTrimAfterFrames;
    ++textureChanges_, ++textureFrees_;
}

void SpriteCache::SweepExact() {
    // Sizes of a moment (a zoom's end, a panel's pop) would otherwise stay until four newer
    // ones push them out; each sprite keeps its most recent one so it never has to wait.
    for (auto& [name, e] : entries_) {
        if (e.exact.size() < 2) continue;
        uint64_t newest = 0;
        for (const Exact& x : e.exact)
            if (!x.standIn) newest = std::max(newest, x.lastUsed);
        const auto before = e.exact.size();
        std::erase_if(e.exact, [&](const Exact& x) {
            if (x.standIn || x.lastUsed == newest || x.lastUsed + kUnusedFrames >= frame_) return false;
            SDL_DestroyTexture(x.tex.texture);
            return true;
        });
        if (e.exact.size() != before) ++textureChanges_, ++textureFrees_;
    }
}

void SpriteCache::SetBackgroundRasterising(bool on) {
    if (on == (worker_ != nullptr)) return;
    if (on) {
        handOff_ = software_ && InstallSdlHandOff();
        worker_ = std::make_unique<Worker>();
        return;
    }
    FinishBackground();
    worker_.reset();
}

void SpriteCache::WaitBackground() {
    if (!worker_) return;
    StartDeferred();
    std::unique_lock<std::mutex> lock(worker_->mutex);
    worker_->WaitIdle(lock);
}

void SpriteCache::FinishBackground() {
    if (worker_) TakeFinished(true);
}

size_t SpriteCache::backgroundPending() const {
    if (!worker_) return 0;
    std::lock_guard<std::mutex> lock(worker_->mutex);
    return deferred_.size() + worker_->todo.size() + static_cast<size_t>(worker_->busy) + worker_->done.size();
}

void SpriteCache::TakeFinished(bool wait) {
    if (wait) StartDeferred();
    {
        std::unique_lock<std::mutex> lock(worker_->mutex);
        if (wait) worker_->WaitIdle(lock);
        // Swapped, not copied: both lists keep their capacity from frame to frame.
        worker_->taking.swap(worker_->done);
        if (!wait) {
            // The oldest go first, at least one, and no more than a frame's count and pixels:
            // making a texture copies its pixels into fresh memory, about 3 ms for a floor at
            // the end of a zoom, and such sizes come several at once.
            size_t n = 0;
            long long pixels = 0;
            bool full = false;
            for (Worker::Job& j : worker_->taking) {
                // Rasterised in place, a texture costs the frame nothing, and comes in
                // whatever waits.
                const long long px = j.surface ? static_cast<long long>(j.surface->w) * j.surface->h : 0;
                full = full || (px > 0 && pixels > 0 && pixels + px > kUploadPixelsPerFrame);
                if (n < static_cast<size_t>(kUploadsPerFrame) && (px == 0 || !full)) {
                    pixels += px;
                    worker_->taking[n++] = j;
                } else {
                    // The rest go back for the next frame, ahead of what finishes meanwhile.
                    worker_->done.push_back(j);
                }
            }
            worker_->taking.resize(n);
        }
    }
    for (Worker::Job& j : worker_->taking) {
        Entry& e = *j.entry;
        std::erase(e.queued, j.side);
        const bool stale = StaleStep(e, j.side);
        const bool step = std::erase_if(e.steps, [&](const Entry::Step& s) { return s.side == j.side; }) > 0;
        if (step) --queuedSteps_;
        const bool have = std::any_of(e.exact.begin(), e.exact.end(), [&](const Exact& x) { return x.side == j.side; });
        if (have || stale || (!j.surface && !j.inPlace)) {
            SDL_FreeSurface(j.surface);
            ReleaseTarget(j);
            continue;
        }
        Texture t;
        if (j.inPlace) {
            t = Adopt(j.target, j.w, j.h, j.opaque);
            targetBytes_ -= PixelBytes(t);
        } else {
            ReleaseTarget(j);
            t = Upload(e, j.surface, j.opaque ? 1 : 0);
        }
        if (!t) continue;
        AddExact(e, j.side, t);
        for (Exact& x : e.exact)
            if (x.side == j.side) x.step = step, x.asked = frame_;
        stepsHeld_ = stepsHeld_ || step;
    }
    worker_->taking.clear();
}

engine::Vec2 SpriteCache::AuthoredSize(std::string_view name) const {
    const SvgSource* s = library_->Find(name);
    return s ? engine::Vec2{s->width, s->height} : engine::Vec2{};
}

void SpriteCache::Preload(float scale, Fit fit) {
    std::vector<SizeJob> jobs;
    for (const std::string& name : library_->Names()) {
        Entry* e = Lookup(name);
        if (e->failed) continue;
        float pixels = std::max(e->source->width, e->source->height) * scale;
        if (fit == Fit::Exact) {
            const int full = std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxSide);
            const int side = std::min(full, kStandInSide);
            e->startSide = full > side ? full : 0;
            if (std::none_of(e->exact.begin(), e->exact.end(), [&](const Exact& x) { return x.side == side; }))
                jobs.push_back({e, side, side, fit, nullptr, true});
        } else {
            int k = BucketFor(*e->source, pixels);
            if (std::none_of(e->buckets.begin(), e->buckets.end(), [&](const Bucket& b) { return b.k >= k && b.k <= k + 2; }))
                jobs.push_back({e, k, SideFor(*e->source, k), fit});
        }
    }
    MakeAll(jobs);
}

void SpriteCache::PreloadSizes(const std::vector<SizeAsk>& asks) {
    std::vector<SizeJob> jobs;
    auto queued = [&](const Entry* e, int key, Fit fit) {
        return std::any_of(jobs.begin(), jobs.end(), [&](const SizeJob& j) { return j.entry == e && j.key == key && j.fit == fit; });
    };
    for (const SizeAsk& ask : asks) {
        Entry* e = Lookup(ask.name);
        if (e->failed) continue;
        if (ask.fit == Fit::Bucket) {
            // As GetBucket decides.
            const int k = BucketFor(*e->source, ask.pixels);
            const int side = SideFor(*e->source, k);
            const bool have = std::any_of(e->buckets.begin(), e->buckets.end(), [&](const Bucket& b) { return b.k >= k && b.k <= k + 2; }) ||
                              (!e->buckets.empty() && side >= kMaxSide && e->buckets.back().k >= k);
            if (!have && !queued(e, k, ask.fit)) jobs.push_back({e, k, side, ask.fit});
        } else {
            const int side = std::clamp(static_cast<int>(std::lround(ask.pixels)), 1, kMaxSide);
            const bool have = std::any_of(e->exact.begin(), e->exact.end(), [&](const Exact& x) { return x.side == side; });
            if (!have && !queued(e, side, ask.fit)) jobs.push_back({e, side, side, ask.fit});
        }
    }
    MakeAll(jobs);
}

void SpriteCache::MakeAll(std::vector<SizeJob>& jobs) {
    if (jobs.empty()) return;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            jobs[i].surface = RasteriseSvg(jobs[i].entry->source->bytes, jobs[i].side);
            jobs[i].opaque = jobs[i].surface && OpaqueInside(jobs[i].surface);
        }
    };
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < n && i < jobs.size(); ++i) threads.emplace_back(work);
    work();
    for (std::thread& t : threads) t.join();
    // Textures belong to the renderer's thread.
    for (SizeJob& j : jobs) {
        Texture t = Upload(*j.entry, j.surface, j.opaque ? 1 : 0);
        if (!t) continue;
        if (j.fit == Fit::Exact) {
            AddExact(*j.entry, j.key, t, j.standIn);
        } else {
            j.entry->buckets.push_back({j.key, t});
            std::sort(j.entry->buckets.begin(), j.entry->buckets.end(), [](const Bucket& a, const Bucket& b) { return a.k < b.k; });
        }
    }
}

size_t SpriteCache::textureCount() const {
    size_t n = 0;
    for (const auto& [name, e] : entries_) n += e.buckets.size() + e.exact.size();
    return n;
}

size_t SpriteCache::PixelBytes(const Texture& t) { return static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4; }

size_t SpriteCache::UprightBytes() const {
    size_t held = 0;
    for (const auto& [name, e] : entries_) {
        for (const Bucket& b : e.buckets) held += PixelBytes(b.tex);
        for (const Exact& x : e.exact) held += PixelBytes(x.tex);
    }
    return held;
}

SpriteCache::Footprint SpriteCache::footprint() const {
    Footprint f;
    f.upright = UprightBytes();
    f.turned = turnedBytes_;
    f.making = targetBytes_;
    for (const auto& [key, u] : upright_) f.turnSources += static_cast<size_t>(u.surface->h) * static_cast<size_t>(u.surface->pitch);
    return f;
}

} // namespace platform
