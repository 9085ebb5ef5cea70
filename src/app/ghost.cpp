/*
 * Records the player's height through a run, keeps the farthest run on disk and replays it as a
 * faint figure level with the live player. GhostKeeper loads the stored track when constructed,
 * and Build makes the figure in a new scene. AfterFrame then samples the current run, hands it to
 * Keep once the result is credited, and places the figure from the best track. GhostTrack turns
 * samples into compact bytes and back, and At reads a height between samples.
 */
#include "app/ghost.h"

#include "core/game_manager.h"
#include "core/player.h"
#include "scene/prefabs.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

namespace app {

namespace {
constexpr char kMagic[4] = {'Q', 'V', 'G', 'H'};
constexpr float kGhostAlpha = 0.35f;
constexpr int kMaxSamples = 60 * 60 * 10;  // ten hours of run

// Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes AC 02.
void Put(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}
// Moves at past the number read. False when the input ends inside a number or ten bytes pass
// without a last one.
bool Get(const std::string& in, size_t& at, uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64 && at < in.size(); shift += 7) {
        const auto b = static_cast<uint8_t>(in[at++]);
        v |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}
// Folds the sign into the lowest bit so small steps either way stay short: 0, -1, 1, -2 become 0,
// 1, 2, 3.
uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }
} // namespace

std::string GhostTrack::Encode() const {
    std::string out(kMagic, 4);
    Put(out, static_cast<uint64_t>(std::lround(distance)));
    Put(out, heights.size());
    int64_t last = 0;
    for (int32_t h : heights) {
        // Only the change from the last height is stored: 100, 103, 101 go out as 100, 3, -2.
        Put(out, ZigZag(h - last));
        last = h;
    }
    return out;
}

std::optional<GhostTrack> GhostTrack::Decode(const std::string& bytes) {
    if (bytes.size() < 4 || bytes.compare(0, 4, kMagic, 4) != 0) return std::nullopt;
    size_t at = 4;
    uint64_t distance = 0, n = 0;
    // The recorder stops at the same cap, so a full-length track still loads.
    if (!Get(bytes, at, distance) || !Get(bytes, at, n) || n > kMaxSamples) return std::nullopt;
    GhostTrack t;
    t.distance = static_cast<float>(distance);
    int64_t h = 0;
    for (uint64_t i = 0; i < n; ++i) {
        uint64_t d = 0;
        if (!Get(bytes, at, d)) return std::nullopt;
        h += UnZigZag(d);
        if (h < -100000 || h > 100000) return std::nullopt;
        t.heights.push_back(static_cast<int32_t>(h));
    }
    // Leftover bytes refuse the whole track, as a short one does.
    if (at != bytes.size()) return std::nullopt;
    return t;
}

std::optional<float> GhostTrack::At(double seconds) const {
    if (heights.empty() || seconds < 0) return std::nullopt;
    const double i = seconds / kStep;
    const size_t lo = static_cast<size_t>(i);
    // The last height is held for two steps, then the ghost is gone: with 3 samples, positions
    // from 2 up to 4 give the last one.
    if (lo + 1 >= heights.size()) return lo < heights.size() + 1 ? std::optional<float>(heights.back() / 100.0f) : std::nullopt;
    const double f = i - static_cast<double>(lo);
    return static_cast<float>((heights[lo] * (1 - f) + heights[lo + 1] * f) / 100.0);
}

GhostKeeper::GhostKeeper(std::filesystem::path file, bool show) : file_(std::move(file)), show_(show) {
    if (file_.empty()) return;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A damaged ghost is only a ghost: the next best run writes a fresh one over it.
    best_ = GhostTrack::Decode(bytes);
}

void GhostKeeper::Build(engine::World& w) {
    ghost_.reset();
    if (!show_) return;
    engine::GameObject* g = w.CreateObject("Ghost", nullptr, false);
    g->tag = "Cosmetic";  // shows only; a replay's state hash does not see it
    engine::GameObject* body = w.CreateObject("Body", &g->transform());
    // The maggot's own wriggle, see-through and drawn just behind the real one.
    engine::SpriteRenderer* r =
        scene::AddSprite(body, "maggot_body_0", 998, {"maggot_body_0", "maggot_body_1", "maggot_body_2", "maggot_body_3"}, 0.125f);
    r->color.a = kGhostAlpha;
    engine::GameObject* face = w.CreateObject("Face", &body->transform());
    scene::AddSprite(face, "maggot_face_idle", 999)->color.a = kGhostAlpha;
    ghost_ = engine::ObjectRef(g);
}

void GhostKeeper::Keep() {
    // A tie keeps the older track. Without a file nothing is kept, so no ghost appears.
    if (file_.empty() || (best_ && best_->distance >= current_.distance)) return;
    best_ = current_;
    // Written aside and moved into place, so a crash never leaves half a ghost.
    const std::filesystem::path tmp = file_.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        const std::string bytes = current_.Encode();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return;
    }
    std::error_code ec;
    // With ec a failed rename does not throw; best_ still holds the new track for this session.
    std::filesystem::rename(tmp, file_, ec);
}

void GhostKeeper::AfterFrame(engine::World& w, const scene::SceneRefs& refs) {
    GameManager* gm = refs.gameManager;
    Player* player = refs.player;
    if (!gm || !player) return;
    engine::GameObject* ghost = ghost_.get();  // null once its scene is gone, until the next build
    if (!GameManager::gameStart) {
        running_ = credited_ = false;
        if (ghost) ghost->SetActive(false);
        return;
    }
    const engine::Vec3 me = player->transform().position();
    if (!running_) {
        running_ = true;
        credited_ = false;
        start_ = w.time();
        nextSample_ = 0;
        current_ = GhostTrack{};
    }
    const double t = w.time() - start_;
    if (!gm->gameOver) {
        // A frame longer than one step repeats its height, so a sample's index always gives its
        // time. The small margin absorbs rounding in the summed steps.
        while (nextSample_ <= t + 1e-9 && current_.heights.size() < kMaxSamples) {
            current_.heights.push_back(static_cast<int32_t>(std::lround(me.y * 100)));
            nextSample_ += GhostTrack::kStep;
        }
        current_.distance = gm->distance;
    }
    // credited_ limits this to once per run while resultCredited stays set.
    if (GameManager::resultCredited && !credited_) {
        credited_ = true;
        Keep();
    }
    if (!ghost) return;
    const std::optional<float> y = best_ && !gm->gameOver ? best_->At(t) : std::nullopt;
    ghost->SetActive(y.has_value());
    // Taking x from the live player makes the ghost a comparison of height at equal time, not of
    // distance.
    if (y) ghost->transform().SetPosition({me.x, *y, 0});
}

} // namespace app
