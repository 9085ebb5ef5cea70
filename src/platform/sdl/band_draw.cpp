/*
 * Collects blend calls and paints them in order later, splitting large draws into bands of rows
 * that several threads claim. Keep tests a call and widens the running row range and pixel total,
 * and Draw uses those to choose between the calling thread alone and Spread. Spread publishes the
 * bands through one atomic ticket, wakes the workers, claims bands itself through Work, and
 * returns only when the last band is finished. The kept calls and the counters have no lock, so
 * Keep, Draw, Share and SetBands belong to one thread.
 */
#include "platform/sdl/band_draw.h"

#include "platform/sdl/blend_copy.h"
#include "platform/sdl/blend_fill.h"
#include "platform/sdl/threads.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

bool BandCall::Draw(BlendRows rows) const {
    // The view's format lives here, not in the view: calls are copied as the list grows.
    SDL_PixelFormat format{};
    // Only the format code is filled in, which is enough because the copy and stretch blends read
    // nothing else from the source's format.
    format.format = srcFormat;
    SDL_Surface view = src;
    view.format = &format;
    switch (kind) {
    case Kind::Plain:
        return BlendPlainSurface(target, x, y, src.pixels, src.pitch, src.w, src.h, from, clip, blended, srcFormat, rows);
    case Kind::Copy:
        return BlendCopySurface(target, x, y, &view, from, mod[0], mod[1], mod[2], mod[3], &clip, rows);
    case Kind::Stretch:
        return BlendStretchSurface(target, to, &view, mod[0], mod[1], mod[2], mod[3], &from, blended, &clip, rows);
    case Kind::Sliced:
        return BlendSlicedSurface(target, x, y, src.pixels, src.pitch, src.w, src.h, sx, sy, dx, dy, clip, mod[0], mod[1],
                                  mod[2], mod[3], rows);
    case Kind::Fill:
        return BlendFillSurface(target, to, mod[0], mod[1], mod[2], mod[3], &clip, rows);
    }
    return false;
}

// Uses the uncut source size for Plain and Copy, so the result may be larger than what is painted
// but not smaller. A call wholly outside its clip reports 0 pixels.
void BandCall::Reach(int& top, int& bottom, long long& pixels) const {
    SDL_Rect r{};
    switch (kind) {
    case Kind::Plain:
    case Kind::Copy: r = SDL_Rect{x, y, from.w, from.h}; break;
    case Kind::Stretch:
    case Kind::Fill: r = to; break;
    case Kind::Sliced: r = SDL_Rect{x, y, dx[3], dy[3]}; break;
    }
    SDL_Rect in{};
    if (!SDL_IntersectRect(&r, &clip, &in)) {
        top = bottom = 0;
        pixels = 0;
        return;
    }
    top = in.y;
    bottom = in.y + in.h;
    pixels = static_cast<long long>(in.w) * in.h;
}

unsigned BandDrawer::BandsForCores(unsigned cores) { return std::clamp(cores, 1u, 4u); }

BandDrawer::BandDrawer(unsigned bands, long long minPixels) {
    if (bands == 0) {
        // The core count may come back as 0 when unknown, and BandsForCores turns that into 1.
        bands = BandsForCores(std::thread::hardware_concurrency());
        // For measuring one way against the other in the same build.
        if (const char* v = std::getenv("QUORVELLE_DRAW_BANDS")) {
            const int n = std::atoi(v);
            if (n >= 1 && n <= 8) bands = static_cast<unsigned>(n);
        }
    }
    SetBands(bands, minPixels);
}

BandDrawer::~BandDrawer() { Stop(); }

void BandDrawer::SetBands(unsigned bands, long long minPixels) {
    // Kept calls are drawn under the old settings first. Changing the thread count then joins the
    // old threads, and the next shared draw starts the new set.
    Draw();
    if (bands != bands_) Stop();
    bands_ = std::max(bands, 1u);
    minPixels_ = minPixels;
}

bool BandDrawer::Keep(const BandCall& call) {
    if (!call.target || !call.Draw(BlendRows{0, 0})) return false;
    int top = 0, bottom = 0;
    long long pixels = 0;
    call.Reach(top, bottom, pixels);
    if (pixels <= 0) return true;  // nothing of it shows
    if (calls_.empty()) {
        // The first call seeds the range, as merging with the previous batch's rows would stretch
        // it.
        top_ = top;
        bottom_ = bottom;
        pixels_ = 0;
    }
    top_ = std::min(top_, top);
    bottom_ = std::max(bottom_, bottom);
    pixels_ += pixels;
    calls_.push_back(call);
    return true;
}

void BandDrawer::Draw() {
    if (calls_.empty()) return;
    ++counts_.draws;
    counts_.calls += calls_.size();
    const int span = bottom_ - top_;
    if (bands_ <= 1 || pixels_ < minPixels_ || span < 2) {
        for (const BandCall& c : calls_) c.Draw(BlendRows{});
        calls_.clear();
        return;
    }
    ++counts_.shared;
    Spread(top_, bottom_, [](void* self, BlendRows rows) {
        for (const BandCall& c : static_cast<BandDrawer*>(self)->calls_) c.Draw(rows);
    }, this);
    calls_.clear();
}

void BandDrawer::Share(int top, int bottom, long long pixels, void (*rows)(void*, BlendRows), void* context) {
    if (bands_ <= 1 || pixels < minPixels_ || bottom - top < 2) {
        rows(context, BlendRows{top, bottom});
        return;
    }
    Spread(top, bottom, rows, context);
}

void BandDrawer::Spread(int top, int bottom, void (*rows)(void*, BlendRows), void* context) {
    if (threads_.empty()) Start();
    KeepThreadsOffThisCore(threads_, offCore_);
    const int span = bottom - top;
    // More bands than threads, claimed as each thread gets free: the rows are not equally
    // busy (the floor, a panel), and a thread woken late takes fewer.
    int chunks = std::min(static_cast<int>(bands_) * 4, std::max(1, span / 16));
    const int chunkRows = (span + chunks - 1) / chunks;
    // Counted again because rounding the band height up can leave fewer bands. With 8 threads and
    // 513 rows, 32 bands give 17 rows each, and 31 of those already cover everything; a 32nd would
    // start past the bottom.
    chunks = (span + chunkRows - 1) / chunkRows;
    const uint32_t gen = ++generation_ & 0xffffu;
    // The parameters and the zeroed count must be in place before the ticket is stored, since a
    // thread still awake may claim a band the moment it sees the new ticket.
    params_[gen & 1u] = Params{top, bottom, chunkRows, rows, context};
    done_.store(0);
    ticket_.store((static_cast<uint64_t>(gen) << 48) | (static_cast<uint64_t>(chunks) << 32));
    {
        // Set under the mutex so that a worker about to sleep cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(mutex_);
        woken_ = generation_;
    }
    wake_.notify_all();
    Work();
    if (done_.load() >= chunks) return;
    const auto waitFrom = std::chrono::steady_clock::now();
    // What is left is being drawn: a short wait in hand, then asleep until the last band.
    for (int i = 0; i < 400 && done_.load() < chunks; ++i) {
#if defined(__SSE2__)
        _mm_pause();
#endif
    }
    if (done_.load() < chunks) {
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [&] { return done_.load() >= chunks; });
    }
    ++counts_.waits;
    counts_.waitedNs += static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - waitFrom).count());
}

void BandDrawer::Work() {
    for (;;) {
        uint64_t t = ticket_.load();
        const uint32_t chunks = static_cast<uint32_t>(t >> 32) & 0xffffu, index = static_cast<uint32_t>(t);
        if (index >= chunks) return;
        // The exchange compares the whole ticket, so it fails if another thread took this band or
        // a newer draw was published, and the loop reads again. Adding 1 moves only the band
        // index.
        if (!ticket_.compare_exchange_weak(t, t + 1)) continue;
        // Claimed: the draw cannot end, nor another begin, before this band is drawn.
        const Params& p = params_[(t >> 48) & 1u];
        const int from = p.top + static_cast<int>(index) * p.chunkRows;
        p.rows(p.context, BlendRows{from, std::min(p.bottom, from + p.chunkRows)});
        if (done_.fetch_add(1) + 1 == static_cast<int>(chunks)) {
            // Taking the mutex keeps this notice from falling between the waiter's check and its
            // sleep.
            std::lock_guard<std::mutex> lock(mutex_);
            finished_.notify_all();
        }
    }
}

void BandDrawer::Start() {
    // Cleared for a restart after Stop, or the new threads would exit at once.
    stopping_ = false;
    offCore_ = -1;
    // Counts from 1 because the calling thread draws bands too.
    for (unsigned i = 1; i < bands_; ++i) threads_.emplace_back([this] { Run(); });
}

void BandDrawer::Stop() {
    if (threads_.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

void BandDrawer::Run() {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || woken_ != seen; });
            if (stopping_) return;
            // Remembers only the latest draw, so a thread that slept through several wakes once;
            // if the bands are all claimed, Work returns immediately.
            seen = woken_;
        }
        Work();
    }
}

} // namespace platform
