#pragma once
// Weak references across lifetimes.
//
// - An ObjectId is a slot plus a generation; once its object is destroyed (at the end of the
//   frame of the Destroy call) every id of it reads as gone, and the slot's next object gets
//   a new generation, so an old id never finds a stranger.
// - Ref<T> is the way to hold a component of another object across frames: get() is null
//   once that object is destroyed. Within one call a plain pointer is fine.
#include <cstdint>

namespace engine {

class World;
class GameObject;

struct ObjectId {
    uint32_t slot = 0;
    uint32_t gen = 0;
    explicit operator bool() const { return slot != 0; }
    bool operator==(const ObjectId&) const = default;
};

// Defined in world.cpp; true while the object of `id` exists in `w`.
bool IsAlive(const World* w, ObjectId id);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p);  // defined in object.h once GameObject is complete
    T* get() const { return (ptr_ && IsAlive(world_, id_)) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    ObjectId id() const { return id_; }
    void reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    const World* world_ = nullptr;
    ObjectId id_{};
};

} // namespace engine
