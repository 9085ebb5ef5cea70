#pragma once
// The game's sprites: SVG files rasterised on demand at the pixel size they are drawn at.
//
// - SpriteLibrary reads every <name>.svg of a folder once (the bytes and the authored size)
//   and registers each sprite's world size in engine::SpriteCatalog at the authoring scale
//   of the art (kAuthoredPixelsPerUnit authored pixels per world unit). It holds no
//   textures, so several renderers share one.
// - SpriteCache belongs to one SDL renderer. Get(name, pixels) returns a texture whose larger
//   side is at least `pixels`, from size buckets 2^(k/2) of the authored size, reusing a
//   cached bucket up to twice as large, so a zoom or a pulse does not rasterise every frame.
// - A name without a readable, non-empty SVG is logged once and Get returns no texture; the
//   renderer then draws its placeholder. Names are plain file names: anything with a path
//   separator or "..", or an empty name, is never looked up on disk.
#include "engine/math.h"

#include <filesystem>
#include <memory>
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

// Authored pixels per world unit of the sprite art (assets/sprites/README.md); UI sprites
// are authored at one pixel per canvas unit.
inline constexpr float kAuthoredPixelsPerUnit = 100;

struct SvgSource {
    std::string bytes;
    float width = 0, height = 0;  // authored size in px
};

// The authored size of an SVG document from the root element's width and height, else its
// viewBox; zero when neither can be read.
engine::Vec2 SvgAuthoredSize(std::string_view svg);

// Rasterises SVG bytes so that the larger side is `maxSide` pixels; null on failure or when
// the result has no visible pixel.
SDL_Surface* RasteriseSvg(const std::string& bytes, int maxSide);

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
    std::unordered_map<std::string, SvgSource> sources_;
    mutable std::mutex logMutex_;
    mutable std::set<std::string> reported_;
};

class SpriteCache {
public:
    SpriteCache(SDL_Renderer* renderer, std::shared_ptr<const SpriteLibrary> library);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        explicit operator bool() const { return texture != nullptr; }
    };
    // A texture of the sprite whose larger side is at least `pixels` (capped at 4096).
    Texture Get(std::string_view name, float pixels);
    // Authored size in px, zero when the sprite is unknown.
    engine::Vec2 AuthoredSize(std::string_view name) const;
    // Rasterises every sprite of the library at `scale` x its authored size, on worker
    // threads, so the first frames do not stall.
    void Preload(float scale);
    size_t textureCount() const;
    const SpriteLibrary& library() const { return *library_; }

private:
    struct Bucket { int k; Texture tex; };
    struct Entry {
        std::string name;
        const SvgSource* source = nullptr;
        std::vector<Bucket> buckets;
        bool failed = false;
    };
    Entry* Lookup(std::string_view name);
    static int BucketFor(const SvgSource& s, float pixels);
    static int SideFor(const SvgSource& s, int k);
    Texture Upload(Entry& e, int k, SDL_Surface* surface);

    SDL_Renderer* renderer_;
    std::shared_ptr<const SpriteLibrary> library_;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace platform
