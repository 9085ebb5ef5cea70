#pragma once
// A frame's straight-to-pixels calls kept in order and drawn together in bands of the
// target's rows, shared between the drawing thread and a few threads of its own.
//
// - A call is checked when it is kept (Keep), with the answer drawing it would give: a call
//   that cannot be drawn straight is not kept, and its caller draws it another way.
// - Draw() draws every call kept, in the order kept, then forgets them. Each band draws every
//   call cut to its rows, so every pixel gets the same calls in the same order, and every
//   row comes out bit for bit as when one thread draws the calls one after another.
// - What a kept call reads must stay as it is until Draw(): its source pixels, and every
//   pixel of the target that something else (SDL's own drawing, a read-back, a present)
//   would write or read. The caller draws the calls before any of those.
// - Threads are started at the first Draw() that shares its rows, and live as long as this;
//   they sleep between draws. A Draw() of few pixels draws them all on the calling thread.
#include "platform/sdl/blend_rows.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// One straight-to-pixels call, as blend_copy.h and blend_fill.h draw it.
struct BandCall {
    enum class Kind : uint8_t { Plain, Copy, Stretch, Sliced, Fill };
    Kind kind = Kind::Fill;
    SDL_Surface* target = nullptr;
    // The source's pixels, pitch, width and height (the surface itself may be a view made for
    // this call only); its format is srcFormat's.
    SDL_Surface src{};
    Uint32 srcFormat = 0;
    int x = 0, y = 0;     // Plain, Copy, Sliced: where the source's corner lands
    SDL_Rect from{};      // Plain, Copy, Stretch: the part of the source
    SDL_Rect to{};        // Stretch: where it lands; Fill: the rectangle
    SDL_Rect clip{};      // in the target's pixels
    bool blended = true;  // Plain, Stretch
    Uint8 mod[4] = {255, 255, 255, 255};  // red, green, blue, alpha (Copy, Stretch, Sliced, Fill)
    int sx[4] = {}, sy[4] = {}, dx[4] = {}, dy[4] = {};  // Sliced

    // Draws the call's rows of `rows` (an empty band only checks it); false when it cannot be
    // drawn straight, as the function it calls says.
    bool Draw(BlendRows rows) const;
    // The target rows it may touch, [top, bottom), and about how many pixels.
    void Reach(int& top, int& bottom, long long& pixels) const;
};

class BandDrawer final : public RowSharer {
public:
    // `bands`: how many threads share a draw, this one included (1: never shared); 0 picks
    // from the machine's cores. A draw of fewer than `minPixels` pixels is not shared.
    explicit BandDrawer(unsigned bands = 0, long long minPixels = kMinSharedPixels);
    ~BandDrawer();
    BandDrawer(const BandDrawer&) = delete;
    BandDrawer& operator=(const BandDrawer&) = delete;

    // About the cost of waking the threads, in pixels blended: below it one thread draws.
    static constexpr long long kMinSharedPixels = 48 * 1024;
    // The bands for this machine: none on one core, two on two, at most four.
    static unsigned BandsForCores(unsigned cores);

    unsigned bands() const { return bands_; }
    void SetBands(unsigned bands, long long minPixels = kMinSharedPixels);
    // Checks `call` and keeps it for the next Draw(); false (nothing kept) when it cannot be
    // drawn straight.
    bool Keep(const BandCall& call);
    bool empty() const { return calls_.empty(); }
    void Draw();
    // Calls `rows(context, band)` for bands that together make [top, bottom), on the threads
    // and this one, and returns once every band is done (rows that do not depend on one
    // another: a picture turned). Fewer than `pixels` / `minPixels` apart: here, at once.
    // The calls kept are left as they are.
    void Share(int top, int bottom, long long pixels, void (*rows)(void*, BlendRows), void* context) override;

    // Counts since the start, for benchmarks: draws with calls, of them shared, calls drawn.
    struct Counts {
        uint64_t draws = 0, shared = 0, calls = 0;
        // Time this thread waited for bands other threads had claimed, and how often.
        uint64_t waitedNs = 0, waits = 0;
    };
    Counts counts() const { return counts_; }

private:
    void Start();
    void Stop();
    void Run();
    // Shares [top, bottom) between the threads; `rows` draws a band.
    void Spread(int top, int bottom, void (*rows)(void*, BlendRows), void* context);
    // Draws bands claimed from the current draw until none is left.
    void Work();

    unsigned bands_ = 1;
    long long minPixels_ = kMinSharedPixels;
    std::vector<BandCall> calls_;
    int top_ = 0, bottom_ = 0;
    long long pixels_ = 0;
    Counts counts_;

    // The draw being shared: `ticket_` holds its generation (top 16 bits), its number of
    // bands (next 16) and the next band to claim (low 32), so a band is claimed of the draw
    // it belongs to, whenever the thread claiming it woke. A band claimed holds the draw
    // open; its rows come from the draw's own entry of `params_` (two: one draw's, and the
    // next one's being set up).
    struct Params {
        int top = 0, bottom = 0, chunkRows = 1;
        void (*rows)(void*, BlendRows) = nullptr;
        void* context = nullptr;
    };
    std::vector<std::thread> threads_;
    // The core the threads were last kept off (KeepThreadsOffThisCore).
    int offCore_ = -1;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    bool stopping_ = false;
    uint64_t generation_ = 0;
    uint64_t woken_ = 0;  // the last draw the threads were woken for
    Params params_[2];
    std::atomic<uint64_t> ticket_{0};
    std::atomic<int> done_{0};
};

} // namespace platform
