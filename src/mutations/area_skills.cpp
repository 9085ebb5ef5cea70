/*
 * Moves the orbiting and magnet skills each frame and answers trigger contacts for the ones that
 * work by touch, sorting what was hit by tag or component. Food and boxes the mother maggot
 * touches are credited to a SkillRun before they are removed. The rain is one task that picks
 * lanes and pooled pieces, and it starts a separate task per piece so that several can fall at
 * once.
 */
#include "mutations/area_skills.h"

#include "enemies/enemy.h"
#include "mutations/skill_run.h"
#include "sound/sound_manager.h"
#include "world/edible.h"
#include "world/object_pooler.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// Keeps the direction from center to `at` and rescales its length: (3, 4, 0) about the origin with
// radius 2 has length 5 and becomes (1.2, 1.6, 0). Coinciding points have no direction, so center
// itself is returned instead of dividing by zero.
Vec3 OnCircle(Vec3 center, Vec3 at, float radius) {
    Vec3 d = at - center;
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len < 0.00001f) return center;
    return center + d * (radius / len);
}
} // namespace

void Orbit::OnEnable() {
    if (!center) return;
    transform().SetPosition(OnCircle(center->position(), transform().position(), values.radius));
}

void Orbit::Update() {
    if (!center) return;
    const Vec3 c = center->position();
    transform().RotateAround(c, values.rotationSpeed * world().deltaTime());
    // Taken after the turn, so the target lies at the new angle and the correction below changes
    // only the distance, not the angle.
    desiredPosition_ = OnCircle(c, transform().position(), values.radius);
    Vec3 p = transform().position();
    Vec3 d = desiredPosition_ - p;
    float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    float step = values.radiusSpeed * world().deltaTime();
    // Snapping within one step prevents overshoot and also covers len 0, which would otherwise
    // divide by zero.
    transform().SetPosition(len <= step ? desiredPosition_ : p + d * (step / len));
}

void Teratoma::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("EnemyProjectile")) other.gameObject().SetActive(false);
}

void SkillHit::OnTriggerEnter(Collider& other) {
    Enemy* e = other.gameObject().GetComponent<Enemy>();
    if (e && !e->eattenInstantly) e->ExcuteDamagedAndKnockback(values.knockbackAmount, &transform(), true);
}

void Magnet::Update() {
    if (playerTransform) transform().SetPosition(playerTransform->position());
    if (field && circle) field->localScale = {circle->radius, circle->radius, 1};
}

void MotherMaggot::Awake() { RegisterCall("DisableObject", [this] { DisableObject(); }); }

SkillRun& MotherMaggot::Run() { return run ? *run : GameSkillRun::Of(world()); }

// Pooled objects are deactivated so their pool can hand them out again; the others are destroyed.
// Destroy only takes effect at the end of the frame, so `o` stays valid for the tag tests that
// follow.
void MotherMaggot::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag("EnemyProjectile")) o.SetActive(false);
    if (o.CompareTag("Edible")) {
        if (Edible* e = o.GetComponent<Edible>()) Run().Eat(*e);
        world().Destroy(&o);
    }
    if (o.CompareTag("Box")) {
        Run().AddFoundBox();
        world().Destroy(&o);
    }
    if (o.CompareTag("ObjectPoolEdible")) {
        if (Edible* e = o.GetComponent<Edible>()) Run().Eat(*e);
        o.SetActive(false);
    }
    if (o.CompareTag("Hazard") || o.CompareTag("AirSupport")) world().Destroy(&o);
}

void MotherMaggot::DisableObject() {
    Run().MotherMaggotPassEnded();
    gameObject().SetActive(false);
}

SkillRun& RainOfFlesh::Run() { return run ? *run : GameSkillRun::Of(world()); }

void RainOfFlesh::RainOfFleshStart() {
    // Rain and Fall index both lists with the same lane and don't check again, so the lists must
    // be non-empty and equally long here.
    if (values.startPos.empty() || values.dropPos.size() != values.startPos.size()) return;
    StartTask(Rain());
}

Task RainOfFlesh::Rain() {
    RandomSource& rnd = world().random();
    float elapsed = 0;
    for (;;) {
        const size_t lane = static_cast<size_t>(rnd.Range(0, static_cast<int>(values.startPos.size())));
        const float pause = rnd.Range(0.1f, 0.3f);
        ObjectPooler* pools = ObjectPooler::current;
        const bool small = rnd.Value() > 0.5f;
        GameObject* piece = pools ? (small ? pools->GetPooledSmallMeat() : pools->GetPooledBigMeat()) : nullptr;
        if (piece) {
            if (Edible* e = piece->GetComponent<Edible>()) {
                e->increaseExpAmount = small ? values.smallMeatExpAmount : values.bigMeatExpAmount;
                e->recoverHealthAmount = small ? values.smallMeatHealthAmount : values.bigMeatHealthAmount;
            }
            const content::Vec2 s = values.startPos[lane];
            piece->transform().SetPosition({s.x, s.y, 0});
            piece->transform().SetRotation(0);
            // Activated only once placed, so it never shows at its previous spot, and before Fall
            // starts, because Fall ends on an inactive piece.
            piece->SetActive(true);
            ++piecesDropped;
            StartTask(Fall(ObjectRef(piece), lane));
        }
        // Adds up the pauses asked for, not measured time, and counts them even when the pool had
        // no piece. Pauses of 0.1 to 0.3 s give roughly 24 to 71 drops.
        elapsed += pause;
        co_await Wait(pause);
        if (elapsed > 7) co_return;
    }
}

Task RainOfFlesh::Fall(ObjectRef piece, size_t lane) {
    const content::Vec2 a = values.startPos[lane], b = values.dropPos[lane];
    float f = 0;
    for (;;) {
        GameObject* o = piece.get();
        // A pooled piece that was eaten on the way is back in the pool: it no longer falls.
        if (!o || !o->activeInHierarchy()) {
            if (auto* s = Sound()) s->FlipCardSound();
            co_return;
        }
        const float k = std::clamp(f, 0.0f, 1.0f);
        o->transform().SetPosition({a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k, 0});
        // f is the share of the way fallen: at scroll speed 5 it grows by 1.5 per second, so the
        // fall takes about 0.67 s.
        f += world().deltaTime() * Run().ScrollSpeed() * 0.3f;
        co_await NextFrame();
        if (f > 1) {
            // The last step stops short of the floor by up to one frame's fall: land on it.
            if (GameObject* landed = piece.get()) landed->transform().SetPosition({b.x, b.y, 0});
            if (auto* s = Sound()) s->FlipCardSound();
            co_return;
        }
    }
}
