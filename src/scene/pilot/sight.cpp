#include "scene/pilot/sight.h"

#include "core/game_manager.h"
#include "core/player.h"
#include "enemies/enemy.h"
#include "enemies/hazard.h"
#include "enemies/projectile.h"
#include "enemies/rocket.h"
#include "enemies/tank.h"
#include "world/edible.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace scene::pilot {

namespace {
// The camera shows x in about -8.9..8.9; a thing half inside the edge is seen.
constexpr float kScreenRight = 9.2f;
constexpr float kScreenLeft = -9.2f;

uint64_t Key(ObjectId id) { return (static_cast<uint64_t>(id.gen) << 32) | id.slot; }

float Radius(const Collider& c) {
    const Collider::Box b = c.Bounds();
    return 0.5f * std::max(b.maxX - b.minX, b.maxY - b.minY);
}

// How much a bite is worth to the pilot now, in points of health like the harm it weighs
// against: health counts more the emptier the bar, gold and experience a little.
float Worth(const Edible& e, float health) {
    const float need = 1.5f - health;  // 0.5 when full, 1.5 when empty
    return e.recoverHealthAmount * need + static_cast<float>(e.dropGold) + 0.5f * e.increaseExpAmount;
}

// What a collider on screen is to the pilot (its kind, what it is worth or costs, its name
// for the death report); false for what the pilot need not weigh.
bool Classify(GameObject& o, float health, bool invulnerable, Thing& t) {
    if (o.CompareTag("ObjectPoolEdible") || o.CompareTag("Box")) {
        t.kind = Thing::Kind::Food;
        const Edible* e = o.GetComponent<Edible>();
        t.value = e ? Worth(*e, health) : 2;
        t.what = o.CompareTag("Box") ? "box" : "food";
    } else if (o.CompareTag("Edible")) {
        Enemy* e = o.GetComponent<Enemy>();
        if (e && e->isEatten) return false;
        if (!e || e->hp < 2 || invulnerable) {
            t.kind = Thing::Kind::Food;
            t.value = e ? Worth(*e, health) : 2;
            t.what = "soldier";
        } else {
            t.kind = Thing::Kind::Armoured;
            t.value = e->reflectionDamagable ? e->reflectionDamage : 1;
            t.what = "armoured soldier";
        }
    } else if (o.CompareTag("EnemyProjectile")) {
        const Projectile* b = o.GetComponent<Projectile>();
        t.kind = Thing::Kind::Threat;
        t.value = b ? b->damage : 10;
        t.what = "bullet";
    } else if (o.CompareTag("Rocket")) {
        const Rocket* r = o.GetComponent<Rocket>();
        t.kind = Thing::Kind::Threat;
        t.value = r ? r->explosionDamage : 30;
        t.what = "rocket";
    } else if (o.CompareTag("TankMissile")) {
        const TankMissile* m = o.GetComponent<TankMissile>();
        t.kind = Thing::Kind::Threat;
        t.value = m ? m->damage : 10;
        t.what = "missile";
    } else if (o.CompareTag("Tank")) {
        const Tank* k = o.GetComponent<Tank>();
        t.kind = Thing::Kind::Threat;
        t.value = k ? k->explosionDamage : 50;
        t.what = "tank";
    } else if (o.CompareTag("Hazard")) {
        const Hazard* h = o.GetComponent<Hazard>();
        t.kind = Thing::Kind::Threat;
        t.value = h ? h->damage : 5;
        // By kind, not by copy: "wire0" and "wire1" are both a wire.
        std::string kind = o.name;
        while (!kind.empty() && kind.back() >= '0' && kind.back() <= '9') kind.pop_back();
        t.what = "hazard:" + kind;
    } else {
        return false;
    }
    return true;
}
} // namespace

Situation Sight::Look(World& w, SceneRefs& refs) {
    Situation s;
    GameManager* gm = refs.gameManager;
    Player* player = refs.player;
    if (!gm || !player) return s;
    const Vec3 me = player->transform().position();
    s.x = me.x;
    s.y = me.y;
    s.speed = player->upDownSpeed;
    s.minY = player->minY;
    s.maxY = player->maxY;
    if (const Collider* c = player->gameObject().GetComponent<Collider>()) s.radius = Radius(*c);
    s.health = gm->maxHealth > 0 ? std::clamp(gm->currentHealth / gm->maxHealth, 0.0f, 1.0f) : 1;
    s.invulnerable = gm->invincibleState || gm->puffState || gm->boostState;
    const float scroll = GameManager::playerMoveSpeed;
    const uint64_t frame = w.frameCount();

    std::unordered_map<uint64_t, Seen> now;
    for (Collider* c : w.colliders()) {
        GameObject& o = c->gameObject();
        if (!o.activeInHierarchy() || o.destroying() || !c->enabled()) continue;
        const Vec2 p = c->Center();
        if (p.x > kScreenRight || p.x < kScreenLeft) continue;
        Thing t;
        t.pos = p;
        t.radius = Radius(*c);
        if (!Classify(o, s.health, s.invulnerable, t)) continue;
        const uint64_t key = Key(o.id());
        auto it = seen_.find(key);
        if (it != seen_.end() && frame > it->second.frame && w.deltaTime() > 0) {
            const float dt = static_cast<float>(frame - it->second.frame) * w.deltaTime();
            t.vel = {(p.x - it->second.pos.x) / dt, (p.y - it->second.pos.y) / dt};
        } else {
            t.vel = {-scroll, 0};
        }
        // A rocket that waits on screen is about to dash: a player who has seen one expects it.
        if (t.what == "rocket" && t.vel.x > -1) {
            if (const Rocket* r = o.GetComponent<Rocket>()) t.vel = {-std::fabs(r->dashSpeed), 0};
        }
        now[key] = {p, frame};
        s.things.push_back(std::move(t));
    }
    seen_ = std::move(now);
    last_ = s;
    return s;
}

std::string Sight::Culprit(float y, float dt) const {
    std::string best;
    float bestDist = 1e9f;
    for (const Thing& t : last_.things) {
        if (t.kind == Thing::Kind::Food) continue;
        const float x = t.pos.x + t.vel.x * dt, ty = t.pos.y + t.vel.y * dt;
        const float d = std::hypot(x - last_.x, ty - y) - t.radius - last_.radius;
        if (d < bestDist) {
            bestDist = d;
            best = t.what;
        }
    }
    return bestDist < 0.25f ? best : "";
}

} // namespace scene::pilot
