#pragma once
// Recycled memory for what the engine makes and unmakes every frame: coroutine frames,
// objects, components and the small lists inside them.
//
// - Blocks come in size classes: 16-byte steps up to 1 KiB (where objects, components,
//   lists and nearly every coroutine frame fall), then 128-byte steps up to 8 KiB. A freed
//   block goes on its class's free list and the next request of that class takes it, so a
//   steady game that destroys as much as it creates never reaches the heap.
// - Bigger requests go to the heap each time; the stats count them, so a bench can say
//   which sizes fall outside the classes.
// - The lists grow to the most blocks a world ever held at once and belong to the thread,
//   not to a world: a world creates and destroys its objects and tasks on its own thread
//   (worlds on several threads each use their own lists, with no lock). When the last
//   world of a thread goes, its free blocks go back to the heap (Users below), so a tool or
//   a test that plays many worlds one after another does not keep the peak.
// - Sanitizer builds keep the recycling (so it is tested there too), but a free block is
//   poisoned and waits at the back of its list, so a use after free is still caught.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace engine::pool {

void* Allocate(std::size_t size);
void Free(void* p, std::size_t size);

// Gives every block on the free lists back to the heap.
void ReleaseFree();

// Held by each world: the last one to go releases the free blocks.
class User {
public:
    User();
    ~User();
    User(const User&) = delete;
    User& operator=(const User&) = delete;
};

// The block size that a request of `size` bytes gets, or 0 when it goes to the heap.
std::size_t ClassSize(std::size_t size);

struct ClassStats {
    std::size_t blockSize = 0;
    uint64_t fromHeap = 0;  // blocks this class holds from the heap (in use or free)
    uint64_t reused = 0;    // requests served from the free list
    uint64_t free = 0;      // blocks on the free list now
};
struct Stats {
    std::vector<ClassStats> classes;  // only the classes that were ever asked for
    uint64_t oversize = 0;            // requests too big for any class
    std::size_t largestOversize = 0;
};
Stats GetStats();

// A standard allocator over the pool, for the engine's per-object lists.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() noexcept = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept { return true; }
};

template <class T>
using Vector = std::vector<T, Allocator<T>>;

} // namespace engine::pool
