// The cast's templates. A soldier is composed from overlays that share its body's frame:
// body per uniform and pose, helmet, armour pieces (child objects that the armour rule
// switches off as they are stripped), weapon, shadow and muzzle points, so a family and
// its tier read at a glance.
#include "scene/cast.h"

#include "enemies/air_support.h"
#include "enemies/enemy.h"
#include "enemies/hazard.h"
#include "enemies/projectile.h"
#include "enemies/rocket.h"
#include "enemies/tank.h"
#include "scene/prefabs.h"
#include "scene/scene.h"
#include "world/object_pooler.h"
#include "world/spawner.h"

#include <memory>
#include <utility>

using namespace engine;

namespace scene {

namespace {
// Sorting orders: soldiers, vehicles and hazards start here and then follow their height;
// bullets and the carrier are drawn over the floor's whole depth range.
constexpr int kSoldierOrder = 200;
constexpr int kThreatOrder = 300;
constexpr int kBulletOrder = 3600;
constexpr int kCarrierOrder = 4000;

struct FamilyFrame {
    float feet;            // below the pivot
    float colliderRadius;
};
FamilyFrame Frame(SoldierFamily f) {
    switch (f) {
    case SoldierFamily::Normal: return {0.50f, 0.45f};
    case SoldierFamily::Fat: return {0.55f, 0.55f};
    case SoldierFamily::Dog: return {0.38f, 0.42f};
    case SoldierFamily::Giant: return {1.00f, 0.95f};
    }
    return {0.5f, 0.45f};
}

// Offsets over the body, from the overlay scheme.
int ArmorOrder(const std::string& piece) {
    if (piece == "bike") return 6;
    if (piece == "shield") return 5;
    if (piece == "pads") return 2;
    return 1;  // vest
}

GameObject* Child(World& w, const char* name, GameObject* parent, Vec3 pos = {}) {
    GameObject* o = w.CreateObject(name, &parent->transform());
    o->transform().localPosition = pos;
    return o;
}

// The body's animator: a slow bob standing, a quick one running; the speed the soldier
// sets scales both.
std::vector<AnimClip> BodyClips() {
    AnimClip idle;
    idle.name = "Idle";
    idle.length = 0.9f;
    idle.tracks.push_back({AnimTrack::Property::PosY, {{0, 0}, {0.45f, 0.025f}, {0.9f, 0}}});
    AnimClip run;
    run.name = "Runaway";
    run.length = 0.6f;
    run.tracks.push_back({AnimTrack::Property::PosY, {{0, 0}, {0.15f, 0.06f}, {0.3f, 0}, {0.45f, 0.06f}, {0.6f, 0}}});
    std::vector<AnimClip> clips;
    clips.push_back(std::move(idle));
    clips.push_back(std::move(run));
    return clips;
}
std::vector<AnimTransition> BodyTransitions() {
    return {{"", "Runaway", "Runaway", "", true}, {"", "Idle", "Idle", "", true}};
}

// What a destroyed soldier leaves for the next one of its template: the buffers of its
// sprite names (most are longer than a string holds in place), its body animator's clips
// and transitions, its lists. Building them anew costs some twenty heap allocations per
// soldier, and soldiers come and go all run long; moving them over costs none. Everything
// taken is written over in full, so a soldier built from leftovers is the same as a fresh one.
struct SoldierLeftovers {
    std::vector<std::string> sprites;  // renderers in build order
    std::vector<AnimClip> clips;
    std::vector<AnimTransition> transitions;
    std::vector<GameObject*> armor, weapon;
    std::vector<Transform*> shootPos;
    std::string idle, runaway, damaged;
};
// Shared by a template's copies and its soldiers, so whichever goes last frees it.
struct SoldierStash {
    std::vector<SoldierLeftovers> entries;
    size_t held = 0;  // entries[0, held) hold leftovers
};

// On the soldier's root, added last: its OnDestroy runs after the Enemy's, when nothing of
// the soldier will read the buffers again.
class SoldierRecycler : public Component {
public:
    std::shared_ptr<SoldierStash> stash;
    Enemy* enemy = nullptr;
    Animator* animator = nullptr;
    pool::Vector<SpriteRenderer*> renderers;

    void OnDestroy() override {
        if (!stash || !enemy || !animator) return;
        if (stash->held == stash->entries.size()) stash->entries.emplace_back();
        SoldierLeftovers& l = stash->entries[stash->held++];
        l.sprites.resize(renderers.size());
        for (size_t i = 0; i < renderers.size(); ++i) std::swap(l.sprites[i], renderers[i]->sprite);
        std::swap(l.clips, animator->clips);
        std::swap(l.transitions, animator->transitions);
        std::swap(l.armor, enemy->armor);
        std::swap(l.weapon, enemy->weapon);
        std::swap(l.shootPos, enemy->shootPos);
        std::swap(l.idle, enemy->body_idle);
        std::swap(l.runaway, enemy->body_runaway);
        std::swap(l.damaged, enemy->body_damaged);
    }
};

// The sprite names of a template, joined once when the template is made.
struct SoldierNames {
    std::string shadow, idle, runaway, damaged, helmet, weapon;
    std::vector<std::string> armor;  // one per piece of the template
};

SoldierNames NamesOf(const SoldierTemplate& t, SoldierFamily family) {
    const std::string fam = FamilyName(family);
    const std::string bodyStem = "soldier_" + fam + "_u" + std::to_string(t.uniform) + "_";
    SoldierNames n;
    // A charging dog keeps its shadow under its paws: the rider's shadow places are
    // for a soldier on a bike.
    n.shadow = t.isRider && family != SoldierFamily::Dog ? "shadow_rider" : "shadow_" + fam;
    n.idle = bodyStem + "idle";
    n.runaway = bodyStem + "runaway";
    n.damaged = bodyStem + "damaged";
    if (t.helmet >= 0) n.helmet = "helmet_" + fam + "_" + std::to_string(t.helmet);
    for (const std::string& piece : t.armor) n.armor.push_back(piece == "bike" ? std::string("rider_bike") : "armor_" + fam + "_" + piece);
    if (!t.weapon.empty()) n.weapon = "weapon_" + fam + "_" + t.weapon;
    return n;
}

void ApplyLook(GameObject* o, const ThreatLook& look) {
    o->transform().localScale = {look.scale, look.scale, 1};
    std::vector<SpriteRenderer*> rs;
    o->GetComponentsInChildren<SpriteRenderer>(rs, true);
    for (SpriteRenderer* r : rs) r->color = {look.tint.x, look.tint.y, look.tint.z, 1};
}
} // namespace

const char* FamilyName(SoldierFamily f) {
    switch (f) {
    case SoldierFamily::Normal: return "normal";
    case SoldierFamily::Fat: return "fat";
    case SoldierFamily::Dog: return "dog";
    case SoldierFamily::Giant: return "giant";
    }
    return "normal";
}

namespace {
// What the soldier wears and carries, over its body: helmet, armour, gun, canopy, muzzles.
template <class Sprite>
void DressSoldier(World& w, const SoldierLooks& t, const SoldierNames& names, GameObject* o, GameObject* body, Enemy* e,
                  SoldierRecycler* keep, Sprite& sprite) {
    if (t.helmet >= 0) {
        GameObject* helmet = Child(w, "Helmet", body);
        keep->renderers.push_back(sprite(helmet, names.helmet, kSoldierOrder + 3));
    }
    for (size_t i = 0; i < t.armor.size(); ++i) {
        GameObject* a = Child(w, t.armor[i].c_str(), body);
        keep->renderers.push_back(sprite(a, names.armor[i], kSoldierOrder + ArmorOrder(t.armor[i])));
        e->armor.push_back(a);
    }
    if (!t.weapon.empty()) {
        GameObject* gun = Child(w, "Weapon", body);
        keep->renderers.push_back(sprite(gun, names.weapon, kSoldierOrder + 4));
        e->weapon.push_back(gun);
    }
    if (t.parachute) {
        GameObject* canopy = Child(w, "Parachute", body);
        keep->renderers.push_back(sprite(canopy, "parachute", kSoldierOrder + 7));
    }
    for (const content::Vec2& m : t.muzzles) e->shootPos.push_back(&Child(w, "Muzzle", o, {m.x, m.y, 0})->transform());
}
} // namespace

Prefab SoldierPrefab(const SoldierTemplate& t, SoldierFamily family, const std::string& name) {
    auto names = std::make_shared<const SoldierNames>(NamesOf(t, family));
    auto stash = std::make_shared<SoldierStash>();
    return {name, [t, family, name, names, stash](World& w) {
        const FamilyFrame frame = Frame(family);
        SoldierLeftovers none;
        SoldierLeftovers& left = stash->held > 0 ? stash->entries[--stash->held] : none;
        size_t nextSprite = 0;
        // A renderer takes a left buffer for its name when there is one.
        auto sprite = [&](GameObject* o, const std::string& s, int order) {
            SpriteRenderer* r = o->AddComponent<SpriteRenderer>();
            if (nextSprite < left.sprites.size()) std::swap(r->sprite, left.sprites[nextSprite]);
            ++nextSprite;
            r->sprite = s;
            r->sortingOrder = order;
            return r;
        };

        GameObject* o = w.CreateObject(name);
        o->tag = "Edible";
        o->AddComponent<CircleCollider>()->radius = frame.colliderRadius;
        o->AddComponent<Body>();  // the magnet may pull it

        GameObject* shadow = Child(w, "Shadow", o, {0, -frame.feet, 0});
        SpriteRenderer* shadowR = sprite(shadow, names->shadow, kSoldierOrder - 5);

        GameObject* body = Child(w, "Body", o);
        SpriteRenderer* bodyR = sprite(body, names->idle, kSoldierOrder);
        auto* anim = body->AddComponent<Animator>();
        anim->target = bodyR;
        if (!left.clips.empty()) {
            std::swap(anim->clips, left.clips);
            std::swap(anim->transitions, left.transitions);
        } else {
            anim->clips = BodyClips();
            anim->transitions = BodyTransitions();
        }
        anim->entry = "Idle";

        auto* e = o->AddComponent<Enemy>();
        std::swap(e->armor, left.armor);
        std::swap(e->weapon, left.weapon);
        std::swap(e->shootPos, left.shootPos);
        e->armor.clear();
        e->weapon.clear();
        e->shootPos.clear();
        auto* keep = o->AddComponent<SoldierRecycler>();
        keep->renderers.push_back(shadowR);
        keep->renderers.push_back(bodyR);
        DressSoldier(w, t, *names, o, body, e, keep, sprite);

        static_cast<SoldierNumbers&>(*e) = t;
        static_cast<EdibleNumbers&>(*e) = t;
        e->projectileNum = t.weapon == "launcher" ? 1 : (t.weapon == "spread" ? 2 : 0);
        e->bodySpriteRenderer = bodyR;
        std::swap(e->body_idle, left.idle);
        std::swap(e->body_runaway, left.runaway);
        std::swap(e->body_damaged, left.damaged);
        e->body_idle = names->idle;
        e->body_runaway = names->runaway;
        e->body_damaged = names->damaged;
        e->body = body;
        e->shadow = shadow;
        e->keepShadowPlace = family == SoldierFamily::Dog;
        keep->stash = stash;
        keep->enemy = e;
        keep->animator = anim;
        return o;
    }};
}

Prefab RocketPrefab(const RocketTemplate& t, const std::string& name) {
    return {name, [t, name](World& w) {
        GameObject* o = w.CreateObject(name);
        o->tag = "Rocket";
        AddSprite(o, "rocket", kThreatOrder);
        o->AddComponent<CircleCollider>()->radius = t.colliderRadius;
        auto* r = o->AddComponent<Rocket>();
        static_cast<RocketNumbers&>(*r) = t;
        r->moveSpeed = t.moveSpeed;
        ApplyLook(o, t.look);
        return o;
    }};
}

Prefab MissilePrefab(const MissileTemplate& t) {
    return {"tankMissile", [t](World& w) {
        GameObject* o = w.CreateObject("TankMissile");
        o->tag = "TankMissile";
        AddSprite(o, "missile", kBulletOrder);
        o->AddComponent<CircleCollider>()->radius = t.colliderRadius;
        static_cast<MissileNumbers&>(*o->AddComponent<TankMissile>()) = t;
        return o;
    }};
}

Prefab TankPrefab(const TankTemplate& t, const MissileTemplate& missile, const std::string& name) {
    Prefab missilePrefab = MissilePrefab(missile);
    return {name, [t, missilePrefab, name](World& w) {
        GameObject* o = w.CreateObject(name);
        o->tag = "Tank";
        AddSprite(o, "tank", kThreatOrder);
        o->AddComponent<BoxCollider>()->size = {t.colliderSize.x, t.colliderSize.y};
        GameObject* muzzle = Child(w, "ShootPos", o, {t.shootPos.x, t.shootPos.y, 0});
        auto* k = o->AddComponent<Tank>();
        static_cast<TankNumbers&>(*k) = t;
        k->moveSpeed = t.moveSpeed;
        k->shootPos = &muzzle->transform();
        k->missile = missilePrefab;
        ApplyLook(o, t.look);
        return o;
    }};
}

Prefab AirSupportPrefab(const AirSupportTemplate& t, const std::string& name) {
    std::vector<Prefab> dropped;
    for (size_t i = 0; i < t.spawnEnemy.size(); ++i)
        dropped.push_back(SoldierPrefab(t.spawnEnemy[i], SoldierFamily::Normal, name + "Soldier" + std::to_string(i)));
    return {name, [t, dropped, name](World& w) {
        GameObject* o = w.CreateObject(name);
        o->tag = "AirSupport";
        AddSprite(o, "air_support", kCarrierOrder);
        o->AddComponent<CircleCollider>()->radius = t.colliderRadius;
        GameObject* pos = Child(w, "SpawnPos", o, {t.spawnPos.x, t.spawnPos.y, 0});
        auto* a = o->AddComponent<AirSupport>();
        static_cast<AirSupportNumbers&>(*a) = t;
        a->spawnEnemy = dropped;
        a->spawnPos = &pos->transform();
        return o;
    }};
}

Prefab HazardPrefab(const HazardTemplate& t, const std::string& name) {
    return {name, [t, name](World& w) {
        GameObject* o = w.CreateObject(name);
        o->tag = "Hazard";
        AddSprite(o, t.sprite, kThreatOrder);
        o->AddComponent<CircleCollider>()->radius = t.colliderRadius;
        auto* h = o->AddComponent<Hazard>();
        static_cast<HazardNumbers&>(*h) = t;
        ApplyLook(o, t.look);
        return o;
    }};
}

Prefab BulletPrefab(const BulletTemplate& t, const std::string& name) {
    return {name, [t, name](World& w) {
        GameObject* o = w.CreateObject(name, nullptr, false);
        o->tag = "EnemyProjectile";
        o->transform().localPosition = {30, 0, 0};  // out of view until lent
        AddSprite(o, t.sprite, kBulletOrder);
        o->AddComponent<CircleCollider>()->radius = t.colliderRadius;
        auto* p = o->AddComponent<Projectile>();
        static_cast<ProjectileNumbers&>(*p) = t;
        return o;
    }};
}

namespace {
// A kind's templates, composed by its cast's builder and named kind + tier.
std::vector<Prefab> BuildTemplates(const SpawnKindDef& def, const std::vector<SoldierTemplate>& soldiers,
                                   const ThreatTemplates& threats, const MissileTemplate& missile, const std::string& kind) {
    std::vector<Prefab> out;
    auto each = [&](const auto& list, auto build) {
        for (size_t i = 0; i < list.size(); ++i) out.push_back(build(list[i], kind + std::to_string(i)));
    };
    switch (def.cast) {
    case SpawnCast::Soldier:
        each(soldiers, [&](const SoldierTemplate& t, const std::string& n) { return SoldierPrefab(t, def.family, n); });
        break;
    case SpawnCast::Rocket: each(threats.rockets, RocketPrefab); break;
    case SpawnCast::Tank:
        each(threats.tanks, [&](const TankTemplate& t, const std::string& n) { return TankPrefab(t, missile, n); });
        break;
    case SpawnCast::AirSupport: each(threats.carriers, AirSupportPrefab); break;
    case SpawnCast::Hazard: each(threats.hazards, HazardPrefab); break;
    }
    return out;
}
} // namespace

void BuildCast(World& w, const Content& content, SceneRefs& refs) {
    (void)w;
    if (refs.pooler) {
        refs.pooler->projectile0 = BulletPrefab(content.threats.projectile0, "Projectile0");
        refs.pooler->projectile1 = BulletPrefab(content.threats.projectile1, "Projectile1");
    }
    Spawner* sp = refs.spawner;
    if (!sp) return;
    for (size_t k = 0; k < kSpawnKinds.size(); ++k) {
        const SpawnKindDef& def = kSpawnKinds[k];
        Spawner::Kind& kd = sp->kinds[k];
        const std::string kind(def.name);
        const ThreatTemplates& threats = content.threats.kinds[k];
        kd.templates = BuildTemplates(def, content.soldiers.kinds[k], threats, content.threats.tankMissile, kind);
        kd.spawnRate = content.spawns.kinds[k].spawnRate;
        kd.spawnDistance = content.spawns.kinds[k].spawnDistance;
    }
}

} // namespace scene
