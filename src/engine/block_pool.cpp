#include "engine/block_pool.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QV_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define QV_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
constexpr bool kDelayReuse = true;
#else
#define QV_POOL_POISON(p, n) ((void)(p), (void)(n))
#define QV_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
constexpr bool kDelayReuse = false;
#endif

namespace engine::pool {

namespace {
// Fine steps where the engine's blocks crowd: a coroutine frame that grows by 8 bytes
// should not jump 64 (more cache per task, a slower resume).
constexpr std::size_t kFineStep = 16, kFineLimit = 1024;
constexpr std::size_t kCoarseStep = 128, kCoarseLimit = 8192;
constexpr std::size_t kClasses = 1 + kFineLimit / kFineStep + (kCoarseLimit - kFineLimit) / kCoarseStep;

struct FreeNode { FreeNode* next; };
struct SizeClass {
    FreeNode* head = nullptr;
    FreeNode* tail = nullptr;  // only kept where reuse waits its turn (sanitizer builds)
    uint64_t fromHeap = 0, reused = 0, free = 0;
};
// One pool per thread: a world lives on one thread (the engine allows one per thread), so its
// blocks come and go there without a lock, and the last world of a thread hands them back.
thread_local SizeClass g_classes[kClasses];
thread_local uint64_t g_oversize = 0;
thread_local int g_users = 0;
thread_local std::size_t g_largestOversize = 0;

std::size_t ClassIndex(std::size_t size) {
    if (size == 0) size = 1;
    if (size <= kFineLimit) return (size + kFineStep - 1) / kFineStep;
    if (size <= kCoarseLimit) return kFineLimit / kFineStep + (size - kFineLimit + kCoarseStep - 1) / kCoarseStep;
    return 0;
}

std::size_t BlockSize(std::size_t index) {
    constexpr std::size_t fine = kFineLimit / kFineStep;
    return index <= fine ? index * kFineStep : kFineLimit + (index - fine) * kCoarseStep;
}
} // namespace

std::size_t ClassSize(std::size_t size) {
    const std::size_t i = ClassIndex(size);
    return i == 0 ? 0 : BlockSize(i);
}

void* Allocate(std::size_t size) {
    const std::size_t i = ClassIndex(size);
    if (i == 0) {
        ++g_oversize;
        if (size > g_largestOversize) g_largestOversize = size;
        return ::operator new(size);
    }
    SizeClass& c = g_classes[i];
    if (FreeNode* n = c.head) {
        QV_POOL_UNPOISON(n, BlockSize(i));
        c.head = n->next;
        if (!c.head) c.tail = nullptr;
        ++c.reused;
        --c.free;
        return n;
    }
    ++c.fromHeap;
    return ::operator new(BlockSize(i));
}

void Free(void* p, std::size_t size) {
    if (!p) return;
    const std::size_t i = ClassIndex(size);
    if (i == 0) {
        ::operator delete(p);
        return;
    }
    SizeClass& c = g_classes[i];
    auto* n = static_cast<FreeNode*>(p);
    n->next = nullptr;
    if (kDelayReuse && c.tail) {
        QV_POOL_UNPOISON(c.tail, sizeof(FreeNode));
        c.tail->next = n;
        QV_POOL_POISON(c.tail, BlockSize(i));
        c.tail = n;
    } else if (kDelayReuse) {
        c.head = c.tail = n;
    } else {
        n->next = c.head;
        c.head = n;
    }
    ++c.free;
    QV_POOL_POISON(n, BlockSize(i));
}

void ReleaseFree() {
    for (std::size_t i = 1; i < kClasses; ++i) {
        SizeClass& c = g_classes[i];
        while (FreeNode* n = c.head) {
            QV_POOL_UNPOISON(n, BlockSize(i));
            c.head = n->next;
            ::operator delete(n);
            --c.fromHeap;
        }
        c.tail = nullptr;
        c.free = 0;
    }
}

User::User() { ++g_users; }
User::~User() {
    if (--g_users == 0) ReleaseFree();
}

Stats GetStats() {
    Stats s;
    for (std::size_t i = 1; i < kClasses; ++i) {
        const SizeClass& c = g_classes[i];
        if (c.fromHeap == 0) continue;
        s.classes.push_back({BlockSize(i), c.fromHeap, c.reused, c.free});
    }
    s.oversize = g_oversize;
    s.largestOversize = g_largestOversize;
    return s;
}

} // namespace engine::pool
