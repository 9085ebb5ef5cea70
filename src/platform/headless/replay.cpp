/*
 * Records a session as input changes and state hashes, packs it into bytes, and plays it back
 * against the same hashes. ReplayRecorder fills a Replay during play, Encode and Decode carry it
 * through a file, and ReplayPlayer hands the input back frame by frame. Encode and Decode must
 * keep the same field order, since the fields carry no names. Buttons are stored as places in
 * ShownButtons, so recording and playback must look them up in the same world state.
 */
#include "platform/headless/replay.h"

#include "engine/engine.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
constexpr char kMagic[4] = {'Q', 'V', 'R', 'P'};
constexpr uint8_t kFormat = 1;
constexpr uint64_t kMaxCount = 1u << 26;  // no honest replay holds more entries than this

// Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02.
void Put(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}
void PutText(std::string& out, const std::string& s) {
    Put(out, s.size());
    out += s;
}

// A failed read clears ok and nothing sets it again, so Decode can read many fields in a row and
// test once at the end. It refers to the input string, which must outlive it.
struct Reader {
    const std::string& in;
    size_t at = 0;
    bool ok = true;
    uint64_t Get() {
        uint64_t v = 0;
        // Ten bytes are enough for 64 bits; a value still unfinished after the tenth is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= in.size()) { ok = false; return 0; }
            const auto b = static_cast<uint8_t>(in[at++]);
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    uint64_t Count() {
        uint64_t n = Get();
        if (n > kMaxCount || n > in.size()) ok = false;
        // Gives 0 after any earlier failure too, so a loop bounded by it does not run.
        return ok ? n : 0;
    }
    uint32_t Fixed32() {
        if (at + 4 > in.size()) { ok = false; return 0; }
        uint32_t v = 0;
        // Lowest byte first, as Encode writes the state hashes.
        for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(static_cast<uint8_t>(in[at++])) << (8 * b);
        return v;
    }
    std::string Text() {
        uint64_t n = Count();
        if (!ok || at + n > in.size()) { ok = false; return {}; }
        std::string s = in.substr(at, n);
        at += n;
        return s;
    }
};

// Hashes the exact bits with no tolerance: a difference in the last bit changes the result, and 0
// and -0 differ.
void HashFloat(uint64_t& h, float f) { h = Fnv1a(&f, sizeof f, h); }

// Depth-first over the active objects, in sibling order.
template <class F>
void EachActive(engine::GameObject& o, F&& f) {
    if (!o.activeInHierarchy()) return;
    f(o);
    for (engine::Transform* ch : o.transform().children()) EachActive(ch->gameObject(), f);
}
} // namespace

// Passing the last result as h continues the same hash, which is how StateHash chains its parts.
// With n = 0, h comes back unchanged.
uint64_t Fnv1a(const void* data, size_t n, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::string Replay::Encode() const {
    std::string out(kMagic, 4);
    out.push_back(static_cast<char>(kFormat));
    Put(out, simulationVersion);
    Put(out, contentHash);
    Put(out, seed);
    PutText(out, startRecord);
    PutText(out, session);
    Put(out, frames);
    // The finger's gaps are short (a few frames while hovering): four bits each, a 0 adding
    // 15 frames to the gap that follows it.
    Put(out, fingerChanges.size());
    std::string nibbles;
    bool high = false;
    uint64_t last = 0;
    auto nibble = [&](unsigned v) {
        // The first value of a pair goes in the low half of the byte, the second in the high half.
        if (high) nibbles.back() = static_cast<char>(static_cast<unsigned char>(nibbles.back()) | (v << 4));
        else nibbles.push_back(static_cast<char>(v));
        high = !high;
    };
    for (uint64_t f : fingerChanges) {
        uint64_t gap = f - last;
        last = f;
        // A gap of 20 becomes 0, 5, and a gap of 15 fits in one value. Frames must start above 0
        // and strictly rise, because a gap of 0 would read as the 15-frame filler.
        for (; gap > 15; gap -= 15) nibble(0);
        nibble(static_cast<unsigned>(gap));
    }
    PutText(out, nibbles);
    Put(out, presses.size());
    last = 0;
    for (const auto& [f, which] : presses) {
        // Several presses in one frame give gaps of 0, which a varint holds without trouble.
        Put(out, f - last);
        last = f;
        Put(out, which);
    }
    Put(out, hashes.size());
    last = 0;
    for (const auto& [f, h] : hashes) {
        Put(out, f - last);
        last = f;
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((h >> (8 * b)) & 0xff));
    }
    return out;
}

std::optional<Replay> Replay::Decode(const std::string& bytes, std::string& error) {
    if (bytes.size() < 5 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        error = "not a replay file";
        return std::nullopt;
    }
    if (static_cast<uint8_t>(bytes[4]) != kFormat) {
        error = "a replay of format " + std::to_string(static_cast<uint8_t>(bytes[4])) + ", this build reads format 1";
        return std::nullopt;
    }
    Reader r{bytes, 5};
    Replay out;
    out.simulationVersion = static_cast<uint32_t>(r.Get());
    out.contentHash = r.Get();
    out.seed = r.Get();
    out.startRecord = r.Text();
    out.session = r.Text();
    out.frames = r.Get();
    uint64_t at = 0;
    const uint64_t changes = r.Count();
    const std::string nibbles = r.Text();
    uint64_t gap = 0;
    // Undoes the packing: byte 0x50 gives 0, then 5, so the gap is 15 + 5 = 20. Stopping at the
    // stored count leaves the unused half of the last byte unread.
    for (size_t i = 0; r.ok && i < nibbles.size() * 2 && out.fingerChanges.size() < changes; ++i) {
        const unsigned v = (static_cast<unsigned char>(nibbles[i / 2]) >> (i % 2 ? 4 : 0)) & 0xf;
        gap += v ? v : 15;
        if (v) {
            out.fingerChanges.push_back(at += gap);
            gap = 0;
        }
    }
    // Too few values for the stored count means the list was cut.
    if (out.fingerChanges.size() != changes) r.ok = false;
    at = 0;
    // Testing r.ok on each turn stops at the first bad read instead of filling the list up to a
    // damaged count.
    for (uint64_t i = 0, n = r.Count(); r.ok && i < n; ++i) {
        at += r.Get();
        const uint64_t which = r.Get();
        if (which > UINT32_MAX) r.ok = false;
        out.presses.emplace_back(at, static_cast<uint32_t>(which));
    }
    at = 0;
    for (uint64_t i = 0, n = r.Count(); r.ok && i < n; ++i) {
        at += r.Get();
        out.hashes.emplace_back(at, r.Fixed32());
    }
    if (!r.ok) {
        error = "the replay file is damaged or cut short";
        return std::nullopt;
    }
    // Leftover bytes are an error, so a file is accepted only when its fields end exactly where it
    // does.
    if (r.at != bytes.size()) {
        error = "the replay file has " + std::to_string(bytes.size() - r.at) + " unexpected bytes at its end";
        return std::nullopt;
    }
    return out;
}

std::vector<engine::Button*> ShownButtons(engine::World& w) {
    std::vector<engine::Button*> out;
    for (engine::GameObject* root : w.Roots())
        EachActive(*root, [&](engine::GameObject& o) {
            if (auto* b = o.GetComponent<engine::Button>()) out.push_back(b);
        });
    return out;
}

// The list is rebuilt on each call, so an index holds only until something is shown or hidden.
int ButtonIndex(engine::World& w, const engine::Button& b) {
    const std::vector<engine::Button*> shown = ShownButtons(w);
    auto it = std::find(shown.begin(), shown.end(), &b);
    return it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
}

engine::Button* ButtonAt(engine::World& w, uint32_t index) {
    const std::vector<engine::Button*> shown = ShownButtons(w);
    return index < shown.size() ? shown[index] : nullptr;
}

uint64_t StateHash(const engine::World& w) {
    uint64_t h = Fnv1a("state", 5);
    const uint64_t frame = w.frameCount();
    h = Fnv1a(&frame, sizeof frame, h);
    const double t = w.time();
    h = Fnv1a(&t, sizeof t, h);
    for (engine::GameObject* root : w.Roots()) {
        // The tag is tested on roots, and skipping one leaves out everything below it.
        if (root->CompareTag("Cosmetic")) continue;
        EachActive(*root, [&](engine::GameObject& o) {
            h = Fnv1a(o.name.data(), o.name.size(), h);
            const engine::Vec3 p = o.transform().position();
            // Only x and y are hashed; a change in z alone goes unnoticed.
            HashFloat(h, p.x);
            HashFloat(h, p.y);
            if (const auto* text = o.GetComponent<engine::Text>()) h = Fnv1a(text->text.data(), text->text.size(), h);
        });
    }
    return h;
}

// Call it before the click takes effect: a button that hides itself when pressed would no longer
// have an index, and the press would be dropped.
void ReplayRecorder::Press(uint64_t frame, engine::Button& b) {
    const int index = ButtonIndex(b.world(), b);
    if (index >= 0) replay_.presses.emplace_back(frame, static_cast<uint32_t>(index));
}

void ReplayRecorder::AfterFrame(uint64_t frame, bool pointerHeld, const engine::World& w) {
    // Only flips are stored, starting from up, so a finger already down on frame 1 records a
    // change at 1.
    if (pointerHeld != held_) {
        replay_.fingerChanges.push_back(frame);
        held_ = pointerHeld;
    }
    replay_.frames = frame;
    // A session of 700 frames gets hashes at 300 and 600.
    if (frame % kReplayHashEvery == 0) replay_.hashes.emplace_back(frame, ShortStateHash(w));
}

// The position only moves forward, so frames must be asked for in rising order. Presses of a
// skipped frame are passed over and lost.
std::vector<uint32_t> ReplayPlayer::PressesAt(uint64_t frame) {
    std::vector<uint32_t> out;
    while (nextPress_ < replay_.presses.size() && replay_.presses[nextPress_].first <= frame) {
        if (replay_.presses[nextPress_].first == frame) out.push_back(replay_.presses[nextPress_].second);
        ++nextPress_;
    }
    return out;
}

bool ReplayPlayer::HeldAt(uint64_t frame) {
    // Applies each flip up to this frame, so skipping frames still gives the right state. Changes
    // at 10 and 25 mean held for frames 10 to 24.
    while (nextChange_ < replay_.fingerChanges.size() && replay_.fingerChanges[nextChange_] <= frame) {
        held_ = !held_;
        ++nextChange_;
    }
    return held_;
}

bool ReplayPlayer::Check(uint64_t frame, const engine::World& w) {
    while (nextHash_ < replay_.hashes.size() && replay_.hashes[nextHash_].first < frame) ++nextHash_;
    // A frame without a recorded hash passes, so a difference shows up only at the next recorded
    // one.
    if (nextHash_ >= replay_.hashes.size() || replay_.hashes[nextHash_].first != frame) return true;
    if (ShortStateHash(w) == replay_.hashes[nextHash_++].second) return true;
    // Stop at the first false: a later mismatch would overwrite this frame.
    divergedAt_ = frame;
    return false;
}

} // namespace platform
