/*
 * Steps the animation state machine and the particles and works out sprite sizes, leaving the
 * results as plain data. Animator::Update scales the frame time and hands it to Advance, which
 * takes at most one transition, fires clip events and has Apply write the pose to the transform
 * and the target renderer. Poses are relative to the local transform stored in Awake. Particle
 * systems emit and integrate in their own Update. The sprite size table is one static map shared
 * by all worlds.
 */
#include "engine/render.h"

#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine {

namespace {
std::unordered_map<std::string, Vec2>& Catalog() {
    static std::unordered_map<std::string, Vec2> c;
    return c;
}
} // namespace

void SpriteCatalog::Set(const std::string& sprite, Vec2 worldSize) { Catalog()[sprite] = worldSize; }
// Looks up with find, since operator[] would insert the unknown name and make Has report it.
Vec2 SpriteCatalog::Size(const std::string& sprite) {
    auto it = Catalog().find(sprite);
    return it == Catalog().end() ? Vec2{1, 1} : it->second;
}
bool SpriteCatalog::Has(const std::string& sprite) { return Catalog().count(sprite) != 0; }

// One non-zero component is enough to override the catalog: a size of (2, 0) is used as it stands.
Vec2 SpriteRenderer::DrawSize() const { return (size.x != 0 || size.y != 0) ? size : SpriteCatalog::Size(sprite); }

// Extents are half sizes, and fabs keeps them positive under a mirroring scale: width 2 at scale
// -1.5 gives 1.5.
SpriteRenderer::Bounds SpriteRenderer::bounds() const {
    Vec2 s = DrawSize();
    Vec3 ls = transform().lossyScale();
    Vec3 p = transform().position();
    return {{p.x, p.y}, {std::fabs(s.x * ls.x) * 0.5f, std::fabs(s.y * ls.y) * 0.5f}};
}

// --- Animator ---------------------------------------------------------------------------

const AnimClip* Animator::Clip(const std::string& name) const {
    for (const AnimClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// The base pose must be read before Enter, which already applies the clip at time 0; read later,
// it would include the clip's own offsets.
void Animator::Awake() {
    if (!target) target = gameObject().GetComponent<SpriteRenderer>();
    basePos_ = transform().localPosition;
    baseScale_ = transform().localScale;
    baseRot_ = transform().localRotation;
    if (state_.empty()) Enter(!entry.empty() ? entry : (clips.empty() ? std::string() : clips.front().name));
}

void Animator::OnEnable() {
    // Like a re-enabled animator, start over from the entry state.
    if (!state_.empty()) Enter(!entry.empty() ? entry : clips.front().name);
}

// A pending trigger is held once, so setting it twice before a transition takes it fires one
// transition.
void Animator::SetTrigger(const std::string& name) {
    if (std::find(triggers_.begin(), triggers_.end(), name) == triggers_.end()) triggers_.push_back(name);
}
void Animator::ResetTrigger(const std::string& name) { std::erase(triggers_, name); }
void Animator::SetBool(const std::string& name, bool value) { bools_[name] = value; }
bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}
void Animator::Play(const std::string& s) { Enter(s); }

// A name without a clip still becomes the state: the pose stays as it was, and Advance then
// handles just transitions.
void Animator::Enter(const std::string& s) {
    state_ = s;
    time_ = 0;
    if (const AnimClip* c = Clip(s)) Apply(*c, 0);
}

// The pose depends on t and the stored base, not on the previous pose, so repeated calls do not
// accumulate.
void Animator::Apply(const AnimClip& clip, float t) {
    if (!clip.frames.empty() && target) {
        float len = clip.length > 0 ? clip.length : 1;
        auto n = clip.frames.size();
        // Clamping below 1 keeps the clip's end on the last frame: with 4 frames and length 1, t =
        // 0.5 picks index 2 and t = 1 picks 3.
        auto i = static_cast<size_t>(std::clamp(t / len, 0.0f, 0.999999f) * static_cast<float>(n));
        target->sprite = clip.frames[std::min(i, n - 1)];
    }
    for (const AnimTrack& tr : clip.tracks) {
        if (tr.keys.empty()) continue;
        // Holds the first value before the first key and the last one after the last key. For keys
        // (0, 0), (1, 10), (2, 30) and t = 1.5, the first pass gives 10 and the second 20.
        float v = tr.keys.front().value;
        for (size_t k = 1; k < tr.keys.size(); ++k) {
            const AnimKey &a = tr.keys[k - 1], &b = tr.keys[k];
            if (t <= a.time) break;
            v = t >= b.time ? b.value : a.value + (b.value - a.value) * (t - a.time) / (b.time - a.time);
        }
        Transform& tf = transform();
        switch (tr.property) {
        case AnimTrack::Property::PosX: tf.localPosition.x = basePos_.x + v; break;
        case AnimTrack::Property::PosY: tf.localPosition.y = basePos_.y + v; break;
        // Scale multiplies the base, so 1 is neutral, while position and rotation add to it.
        case AnimTrack::Property::ScaleX: tf.localScale.x = baseScale_.x * v; break;
        case AnimTrack::Property::ScaleY: tf.localScale.y = baseScale_.y * v; break;
        case AnimTrack::Property::Rotation: tf.localRotation = baseRot_ + v; break;
        case AnimTrack::Property::Alpha:
            if (target) target->color.a = v;
            break;
        }
    }
}

void Animator::Advance(float dt) {
    // Transitions: triggers are consumed by the first transition that takes them.
    for (const AnimTransition& tr : transitions) {
        if (!tr.from.empty() && tr.from != state_) continue;
        bool fire = false;
        if (!tr.trigger.empty()) {
            auto it = std::find(triggers_.begin(), triggers_.end(), tr.trigger);
            if (it != triggers_.end()) { triggers_.erase(it); fire = true; }
        } else if (!tr.boolName.empty()) {
            // Without the state check, a bool that stays set would restart its target state on
            // each update.
            fire = GetBool(tr.boolName) == tr.boolValue && state_ != tr.to;
        }
        if (fire) { Enter(tr.to); break; }
    }
    const AnimClip* clip = Clip(state_);
    // Transitions above still run at zero dt, so a paused animator can change state.
    if (!clip || dt <= 0) return;
    float len = clip->length > 0 ? clip->length : 1;
    float before = time_, after = time_ + dt;
    // The window excludes its start and includes its end, so an event exactly on a step's end is
    // not repeated by the next step.
    for (const AnimEvent& e : clip->events)
        if (e.time > before && e.time <= after) {
            for (auto& c : gameObject().components()) c->CallByName(e.method);
            if (Clip(state_) != clip) return;  // the event changed the state
        }
    if (after >= len) {
        if (clip->loop) {
            // Keeps the overshoot: length 1 and after = 1.25 resume at 0.25.
            time_ = std::fmod(after, len);
        } else if (!clip->next.empty()) {
            // The clip's last pose first: the next state may not touch what it moved (a card's
            // flip-in would stop short of full width).
            Apply(*clip, len);
            Enter(clip->next);
            return;
        } else {
            // Parks the time at the end, so later updates hold the last pose.
            time_ = len;
        }
    } else {
        time_ = after;
    }
    Apply(*clip, time_);
}

void Animator::Update() {
    float dt = (unscaledTime ? world().unscaledDeltaTime() : world().deltaTime()) * speed;
    Advance(dt);
}

// --- Particles --------------------------------------------------------------------------

void ParticleSystem::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleSystem::Play() {
    // Room for a burst and what the emission keeps alive, taken once.
    live_.reserve(static_cast<size_t>(std::max(0, burstCount)) + static_cast<size_t>(std::max(0.0f, rate * lifeMax)) + 1);
    playing_ = true;
    emitCarry_ = 0;
    Emit(burstCount);
}

void ParticleSystem::Stop() { playing_ = false; }
void ParticleSystem::Clear() { live_.clear(); }

void ParticleSystem::Emit(int n) {
    RandomSource& r = world().cosmeticRandom();
    Vec3 p = transform().position();
    for (int i = 0; i < n; ++i) {
        float ang = direction + r.Range(-spreadDegrees * 0.5f, spreadDegrees * 0.5f);
        float sp = r.Range(speedMin, speedMax);
        Vec2 v = engine::Rotate({sp, 0}, ang);
        float t = r.Value();
        // One t blends all four channels, so each colour lies on the line between colorA and
        // colorB.
        Color c{colorA.r + (colorB.r - colorA.r) * t, colorA.g + (colorB.g - colorA.g) * t,
                colorA.b + (colorB.b - colorA.b) * t, colorA.a + (colorB.a - colorA.a) * t};
        live_.push_back({{p.x, p.y}, v, 0, r.Range(lifeMin, lifeMax), r.Range(sizeMin, sizeMax),
                         r.Range(-360.0f, 360.0f), r.Range(0.0f, 360.0f), c});
    }
}

void ParticleSystem::Update() {
    float dt = unscaledTime ? world().unscaledDeltaTime() : world().deltaTime();
    if (dt <= 0) return;
    if (playing_ && rate > 0) {
        emitCarry_ += rate * dt;
        int n = static_cast<int>(emitCarry_);
        // The fraction carries over: rate 10 and dt 0.25 make 2.5, so 2 are emitted and 0.5 is
        // kept; the next step reaches 3.
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    } else if (playing_ && rate <= 0) {
        playing_ = false;  // a burst plays once
    }
    // Compacts the survivors in place and in order; k never passes the element being read, so no
    // unread particle is overwritten.
    size_t k = 0;
    for (Particle& q : live_) {
        q.age += dt;
        if (q.age >= q.life) continue;
        q.vel += gravity * dt;
        q.pos += q.vel * dt;
        q.angle += q.spin * dt;
        live_[k++] = q;
    }
    live_.resize(k);
}

} // namespace engine
