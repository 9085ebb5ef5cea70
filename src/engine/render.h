#pragma once
// What the platform draws, as data. Nothing here draws; the platform reads the world's
// registries after each frame.
//
// - SpriteRenderer: a named sprite at its object's transform, tinted by `color`, drawn in
//   ascending `sortingOrder` (stable among equals: earlier registered first).
// - Animator: named triggers and bools drive a small state machine of clips; a clip swaps
//   sprite frames, moves local tracks and fires events by name, which call the method of
//   that name registered on a component of the same object (RegisterCall).
// - ParticleSystem: bursts of short-lived particles, simulated on the cosmetic random stream.
// - Camera: orthographic; its transform's position is the view centre, `orthographicSize`
//   the half height of the view in world units.
#include "engine/math.h"
#include "engine/object.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

// Sizes of sprites in world units, filled by whoever loads the sprites (platform or
// scene). A renderer's bounds come from here.
class SpriteCatalog {
public:
    static void Set(const std::string& sprite, Vec2 worldSize);
    static Vec2 Size(const std::string& sprite);  // (1, 1) when unknown
    static bool Has(const std::string& sprite);
};

class SpriteRenderer : public Component {
public:
    std::string sprite;
    Color color = Color::White();
    int sortingOrder = 0;
    bool flipX = false, flipY = false;
    // Drawn size in world units before the transform's scale; zero means the catalog size.
    Vec2 size{};
    Vec2 DrawSize() const;
    // World-space bounds (centre and extents), scale applied, rotation ignored.
    struct Bounds { Vec2 center, extents; };
    Bounds bounds() const;
};

struct AnimKey { float time; float value; };
struct AnimTrack {
    enum class Property { PosX, PosY, ScaleX, ScaleY, Rotation, Alpha };
    Property property;
    std::vector<AnimKey> keys;  // ascending time, linear between keys
};
struct AnimEvent { float time; std::string method; };
struct AnimClip {
    std::string name;
    float length = 1;
    bool loop = true;
    // Sprite frames shown in order over the clip (evenly spaced); empty keeps the sprite.
    std::vector<std::string> frames;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
    // When set, the machine moves to this state at the end of a non-looping clip.
    std::string next;
};
struct AnimTransition {
    std::string from;     // "" = any state
    std::string to;
    std::string trigger;  // fires on this trigger, or
    std::string boolName; // when this bool equals boolValue
    bool boolValue = true;
};

class Animator : public Component {
public:
    std::vector<AnimClip> clips;
    std::vector<AnimTransition> transitions;
    std::string entry;       // first state; the first clip when empty
    float speed = 1;
    bool unscaledTime = false;  // runs on real time (panels during pauses)
    // The renderer whose sprite the frames set; found on the object when null.
    SpriteRenderer* target = nullptr;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void Play(const std::string& state);
    const std::string& state() const { return state_; }
    float stateTime() const { return time_; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    const AnimClip* Clip(const std::string& name) const;
    void Enter(const std::string& state);
    void Apply(const AnimClip& clip, float t);
    void Advance(float dt);
    std::map<std::string, bool> bools_;
    std::vector<std::string> triggers_;
    std::string state_;
    float time_ = 0;
    Vec3 basePos_{}, baseScale_{1, 1, 1};
    float baseRot_ = 0;
};

class ParticleSystem : public Component {
public:
    struct Particle { Vec2 pos, vel; float age, life, size, spin, angle; Color color; };
    // Burst settings.
    int burstCount = 12;
    float lifeMin = 0.4f, lifeMax = 0.8f;
    float speedMin = 1, speedMax = 3;
    float sizeMin = 0.08f, sizeMax = 0.16f;
    float spreadDegrees = 360;   // cone around `direction`
    float direction = 90;        // degrees
    Vec2 gravity{0, -6};
    Color colorA = Color::White(), colorB = Color::White();
    std::string sprite = "particle";
    int sortingOrder = 3000;
    // Drawn in the UI layer rather than the world: still through the main camera, but right
    // after the canvases whose Canvas::sortingOrder is at most `uiCanvasOrder` (and below the
    // rest), so the effect of a panel shows above the panel's own dim. Among such systems,
    // ascending sortingOrder.
    bool uiLayer = false;
    int uiCanvasOrder = 0;
    bool unscaledTime = false;
    bool playOnEnable = false;
    // Continuous emission (per second) while playing; 0 for bursts only.
    float rate = 0;

    void Play();   // one burst, and continuous emission if rate > 0
    void Stop();   // ends emission; live particles fade out
    void Clear();
    bool isPlaying() const { return playing_; }
    const pool::Vector<Particle>& live() const { return live_; }

    void OnEnable() override;
    void Update() override;

private:
    void Emit(int n);
    pool::Vector<Particle> live_;  // a spawned system's burst comes from the block pool
    bool playing_ = false;
    float emitCarry_ = 0;
};

class Camera : public Component {
public:
    float orthographicSize = 5;
    float aspect = 16.0f / 9.0f;
    Color background{0.08f, 0.07f, 0.1f, 1};
};

} // namespace engine
