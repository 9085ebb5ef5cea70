// The rules of the cast's tables. Template families must cover every index their spawn
// windows draw (the kind list's fixed layout), armed soldiers need a muzzle and a delay above
// 0, carriers need soldiers to drop, and sprites must exist for the chosen looks.
#include "scene/cast_tables.h"

#include "content/registry.h"
#include "engine/check.h"

#include <algorithm>
#include <string>

namespace scene {

namespace {
// How many looks a family has drawn: uniforms and helmets.
struct FamilyLooks {
    // Counts, not highest indexes: 5 uniforms means 0 to 4 are valid. A helmet of -1 passes for
    // every family, as it lies below any count.
    int uniforms, helmets;
    bool bike, shield, pads;  // which armour pieces exist besides the vest
    bool onlyPistol;          // dogs carry the back gun only
};
// The counts stand for sprite names that NamesOf builds, so a raised count needs its idle, runaway
// and damaged bodies, or its helmet, drawn too.
FamilyLooks Looks(SoldierFamily f) {
    switch (f) {
    case SoldierFamily::Normal: return {5, 4, true, true, true, false};
    case SoldierFamily::Fat: return {5, 4, false, true, true, false};
    case SoldierFamily::Dog: return {2, 1, false, false, false, true};
    case SoldierFamily::Giant: return {3, 4, false, true, true, false};
    }
    QV_ASSERT(false, "a soldier family without drawn looks");
    // The fallback is the narrowest set: one uniform allows only index 0, zero helmets only -1,
    // and no armour but a vest.
    return {1, 0, false, false, false, true};
}

// The looks of one template against what its family has drawn.
void CheckLooks(const SoldierTemplate& t, const FamilyLooks& f, const content::Node& n) {
    if (t.uniform >= f.uniforms)
        n.Key("uniform").Fail("has no body drawn for this family (uniforms 0 to " + std::to_string(f.uniforms - 1) + ")");
    if (t.helmet >= f.helmets)
        n.Key("helmet").Fail("has no helmet drawn for this family (helmets -1 to " + std::to_string(f.helmets - 1) + ")");
    for (size_t i = 0; i < t.armor.size(); ++i) {
        const std::string& a = t.armor[i];
        // A vest passes for every family. The other pieces need their flag, so a bike passes only
        // for Normal, and a dog can wear nothing but a vest.
        bool drawn = a == "vest" || (a == "bike" && f.bike) || (a == "shield" && f.shield) || (a == "pads" && f.pads);
        if (!drawn) n.Key("armor").Index(i).Fail("is not drawn for this family");
    }
    if (f.onlyPistol && !t.weapon.empty() && t.weapon != "pistol")
        n.Key("weapon").Fail("is not drawn for this family (only \"pistol\")");
}

// Every index the kind's spawn windows draw needs a template.
void CheckKindTemplates(size_t have, const SpawnKindDef& kind, const content::Node& n) {
    // This is a count, so the message turns it back into the highest index: with 3 needed and 2
    // present, it says the windows draw up to index 2. Extra templates pass.
    const int needed = kind.TemplatesNeeded();
    if (static_cast<int>(have) < needed)
        n.Key(kind.name).Report("needs at least " + std::to_string(needed) +
                                " templates: its spawn windows draw up to index " + std::to_string(needed - 1));
}

// Binds the template list of each kind of one cast under the kind's name.
template <class Table, class Get> void BindKinds(content::Schema<Table>& s, SpawnCast cast, Get get) {
    // k is captured by value, so each accessor keeps its own slot of kinds. It returns a
    // reference, so the field is bound to the list inside the table and not to a copy.
    for (size_t k = 0; k < kSpawnKinds.size(); ++k)
        if (kSpawnKinds[k].cast == cast) s.Field(std::string(kSpawnKinds[k].name), [k, get](Table& t) -> auto& { return get(t.kinds[k]); });
}
} // namespace

void Describe(content::Schema<SoldierTemplate>& s) {
    using T = SoldierTemplate;
    // The limits here and on the helmet are the widest of any family. A template does not know its
    // family, so uniform 4 on a dog passes here and is caught by CheckLooks, once the table knows
    // the kind.
    s.Field("uniform", &T::uniform).Range(0, 4);
    s.Field("helmet", &T::helmet).Optional().Range(-1, 3);
    s.Field("armor", &T::armor).Optional().MaxSize(4).Each(content::OneOf({"bike", "shield", "pads", "vest"}));
    s.Field("weapon", &T::weapon).Optional().OneOf({"", "pistol", "launcher", "spread"});
    s.Field("muzzles", &T::muzzles).Optional().MaxSize(4);
    s.Part<SoldierNumbers>();
    s.Part<EdibleNumbers>();
    s.Field("parachute", &T::parachute).Optional();
    // These rules join several fields. A weapon and muzzles must come together or not at all,
    // because the muzzles become the positions the soldier shoots from.
    s.Check([](const T& t, const content::Node& n) {
        if (!t.weapon.empty()) {
            if (t.muzzles.empty()) n.Key("muzzles").Report("an armed soldier needs at least one muzzle");
            // Written as "not above 0" so that NaN fails too; a test for <= 0 would let it
            // through.
            if (!(t.projectileShootDelay > 0))
                n.Key("projectileShootDelay").Fail("must be > 0 for an armed soldier");
        } else if (!t.muzzles.empty()) {
            n.Key("muzzles").Report("an unarmed soldier has no muzzle to shoot from");
        }
        if (t.isRider && !(t.leftSpeed > 0)) n.Key("leftSpeed").Fail("must be > 0 for a rider");
        // Searches only the pieces before i; getting the end of that range back means no earlier
        // match. With vest, pads, vest, the third piece finds index 0 instead of 2 and fails.
        for (size_t i = 0; i < t.armor.size(); ++i)
            if (std::find(t.armor.begin(), t.armor.begin() + static_cast<std::ptrdiff_t>(i), t.armor[i]) !=
                t.armor.begin() + static_cast<std::ptrdiff_t>(i))
                n.Key("armor").Index(i).Fail("is worn twice");
    });
}

// Counts only the list that belongs to the given cast, so templates sitting in another list of the
// same entry do not help a kind reach its number. Soldiers give 0 because theirs are kept in
// SoldierTable.
size_t ThreatTemplates::size(SpawnCast cast) const {
    switch (cast) {
    case SpawnCast::Rocket: return rockets.size();
    case SpawnCast::Tank: return tanks.size();
    case SpawnCast::AirSupport: return carriers.size();
    case SpawnCast::Hazard: return hazards.size();
    case SpawnCast::Soldier: break;
    }
    return 0;
}

void Describe(content::Schema<SoldierTable>& s) {
    BindKinds(s, SpawnCast::Soldier, [](std::vector<SoldierTemplate>& v) -> auto& { return v; });
    // Looks are checked here and not per template, since the family comes from the kind the list
    // is stored under.
    s.Check([](const SoldierTable& t, const content::Node& n) {
        for (size_t k = 0; k < kSpawnKinds.size(); ++k) {
            const SpawnKindDef& kind = kSpawnKinds[k];
            if (kind.cast != SpawnCast::Soldier) continue;
            const std::vector<SoldierTemplate>& family = t.kinds[k];
            CheckKindTemplates(family.size(), kind, n);
            for (size_t i = 0; i < family.size(); ++i) CheckLooks(family[i], Looks(kind.family), n.Key(kind.name).Index(i));
        }
    });
}

void Describe(content::Schema<ThreatLook>& s) {
    s.Field("scale", &ThreatLook::scale).Optional().Range(0.25, 4);
    // An empty string means the tint is accepted; other text is the complaint. NaN fails every
    // comparison and so is refused.
    s.Field("tint", &ThreatLook::tint).Optional().Check([](const content::Vec3& c) {
        bool ok = c.x >= 0 && c.x <= 1 && c.y >= 0 && c.y <= 1 && c.z >= 0 && c.z <= 1;
        return ok ? std::string() : std::string("each colour channel must lie in 0..1");
    });
}

void Describe(content::Schema<RocketTemplate>& s) {
    using T = RocketTemplate;
    s.Field("moveSpeed", &T::moveSpeed).Optional().Range(-20, 20);
    s.Part<RocketNumbers>();
    s.Field("colliderRadius", &T::colliderRadius).Optional().Positive();
    s.Field("look", &T::look).Optional();
}

void Describe(content::Schema<TankTemplate>& s) {
    using T = TankTemplate;
    s.Field("moveSpeed", &T::moveSpeed).Optional().Range(-20, 20);
    s.Part<TankNumbers>();
    s.Field("shootPos", &T::shootPos).Optional();
    s.Field("colliderSize", &T::colliderSize).Optional().Check([](const content::Vec2& v) {
        return v.x > 0 && v.y > 0 ? std::string() : std::string("both sides must be > 0");
    });
    s.Field("look", &T::look).Optional();
}

void Describe(content::Schema<MissileTemplate>& s) {
    s.Part<MissileNumbers>();
    s.Field("colliderRadius", &MissileTemplate::colliderRadius).Optional().Positive();
}

void Describe(content::Schema<AirSupportTemplate>& s) {
    using T = AirSupportTemplate;
    s.Part<AirSupportNumbers>();
    s.Field("spawnPos", &T::spawnPos).Optional();
    s.Field("colliderRadius", &T::colliderRadius).Optional().Positive();
    s.Field("spawnEnemy", &T::spawnEnemy).Check([](const std::vector<SoldierTemplate>& v, const content::Node& n) {
        if (v.empty()) n.Report("a carrier needs at least one soldier template to drop");
        // Dropped soldiers are held to the Normal looks because AirSupportPrefab builds them all
        // with that family; the two must change together.
        for (size_t i = 0; i < v.size(); ++i) CheckLooks(v[i], Looks(SoldierFamily::Normal), n.Index(i));
    });
}

void Describe(content::Schema<HazardTemplate>& s) {
    using T = HazardTemplate;
    s.Field("sprite", &T::sprite).NotEmpty();
    s.Part<HazardNumbers>();
    s.Field("colliderRadius", &T::colliderRadius).Optional().Positive();
    s.Field("look", &T::look).Optional();
}

void Describe(content::Schema<BulletTemplate>& s) {
    using T = BulletTemplate;
    s.Field("sprite", &T::sprite).NotEmpty();
    s.Part<ProjectileNumbers>();
    s.Field("colliderRadius", &T::colliderRadius).Optional().Positive();
}

void Describe(content::Schema<ThreatTable>& s) {
    using T = ThreatTable;
    BindKinds(s, SpawnCast::Rocket, [](ThreatTemplates& k) -> auto& { return k.rockets; });
    BindKinds(s, SpawnCast::Tank, [](ThreatTemplates& k) -> auto& { return k.tanks; });
    BindKinds(s, SpawnCast::AirSupport, [](ThreatTemplates& k) -> auto& { return k.carriers; });
    BindKinds(s, SpawnCast::Hazard, [](ThreatTemplates& k) -> auto& { return k.hazards; });
    s.Field("tankMissile", &T::tankMissile);
    s.Field("projectile0", &T::projectile0);
    s.Field("projectile1", &T::projectile1);
    // Soldier kinds are skipped: size() gives 0 for them, and SoldierTable's own check counts
    // their templates.
    s.Check([](const T& t, const content::Node& n) {
        for (size_t k = 0; k < kSpawnKinds.size(); ++k)
            if (kSpawnKinds[k].cast != SpawnCast::Soldier)
                CheckKindTemplates(t.kinds[k].size(kSpawnKinds[k].cast), kSpawnKinds[k], n);
    });
}

void Describe(content::Schema<KindSchedule>& s) {
    s.Field("spawnRate", &KindSchedule::spawnRate).Each(content::Positive());
    // A distance of 0 is allowed, while a rate of 0 is refused.
    s.Field("spawnDistance", &KindSchedule::spawnDistance).Ascending().Each(content::NonNegative());
}

namespace {
// Runs during static initialisation. The && stops at the first failure, so threats.json is not
// registered if adding soldiers.json returns false.
const bool kCastRegistered = content::Registry::Add<SoldierTable>("soldiers.json") &&
                             content::Registry::Add<ThreatTable>("threats.json");
} // namespace

// A call from elsewhere also makes the linker keep this file when it sits in a static library;
// without any such reference the registrations above could be left out.
bool CastTablesRegistered() { return kCastRegistered; }

} // namespace scene
