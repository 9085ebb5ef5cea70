#pragma once
// Every component of a world in update order, and the kinds that the contact pass and the
// platform's drawing read, each in the order they were added.
//
// - A removed component leaves a hole in the update order until Compact (end of frame),
//   so removing one while the updates run never moves the others.
// - Each collider gets a serial when added: the contact pass orders pairs by it.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Canvas;
class Collider;
class Component;
class Graphic;
class ParticleSystem;
class SpriteRenderer;

class ComponentRegistry {
public:
    void Add(Component* c);
    void Remove(Component* c);
    void Compact();

    // Update order; entries may be null (removed this frame).
    const std::vector<Component*>& all() const { return all_; }
    // The same order, only the components whose kind has an Update of its own.
    const std::vector<Component*>& updaters() const { return updaters_; }
    const std::vector<SpriteRenderer*>& sprites() const { return sprites_; }
    const std::vector<ParticleSystem*>& particles() const { return particles_; }
    const std::vector<Graphic*>& graphics() const { return graphics_; }
    const std::vector<Collider*>& colliders() const { return colliders_; }
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Canvas*>& canvases() const { return canvases_; }

private:
    std::vector<Component*> all_;
    std::vector<Component*> updaters_;
    bool holes_ = false;
    uint32_t nextColliderSerial_ = 0;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Graphic*> graphics_;
    std::vector<Collider*> colliders_;
    std::vector<Camera*> cameras_;
    std::vector<Canvas*> canvases_;
};

} // namespace engine
