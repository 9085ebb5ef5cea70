#include "scene/tables.h"

#include "content/registry.h"
#include "world/spawner.h"

namespace scene {

void Describe(content::Schema<RunTable::Controller>& s) {
    using C = RunTable::Controller;
    s.Field("nextGateDistance", &C::nextGateDistance).MinSize(6).Ascending().Each(content::Positive());
    s.Field("gateMaxLevel", &C::gateMaxLevel).Range(1, 20);
    s.Field("moveSpeed", &C::moveSpeed).Positive();
    s.Field("puffTime", &C::puffTime).Range(0.5, 60);
    s.Field("initExp", &C::initExp).Positive();
    s.Field("basicHealthDecreaseAmount", &C::basicHealthDecreaseAmount).NonNegative();
    s.Field("puffChargeTime", &C::puffChargeTime).Positive();
    s.Field("basicMaxHealth", &C::basicMaxHealth).Positive();
    s.Field("basicDefensePoint", &C::basicDefensePoint).NonNegative();
    s.Field("boosterSpeed", &C::boosterSpeed).Range(1, 100);
    s.Field("healthDecreaseAmountIncreaseSpeed", &C::healthDecreaseAmountIncreaseSpeed).NonNegative();
    s.Field("enemyDamageRate", &C::enemyDamageRate).NonNegative();
    s.Field("maxY", &C::maxY);
    s.Field("minY", &C::minY);
    s.Field("multipleDefencePoint", &C::multipleDefencePoint).NonNegative();
    s.Field("multipleDecreaseHpDownSpeed", &C::multipleDecreaseHpDownSpeed).NonNegative();
    s.Field("shakeDuration", &C::shakeDuration).NonNegative();
    s.Field("shakeAmount", &C::shakeAmount).NonNegative();
    s.Field("decreaseFactor", &C::decreaseFactor).Positive();
    s.Check([](const C& c) -> std::string {
        if (c.nextGateDistance.size() < static_cast<size_t>(c.gateMaxLevel) + 1)
            return "nextGateDistance needs gateMaxLevel + 1 entries";
        return c.minY < c.maxY ? "" : "minY must be below maxY";
    });
}

void Describe(content::Schema<RunTable::Maggot>& s) {
    using M = RunTable::Maggot;
    s.Field("knockbackPower", &M::knockbackPower).NonNegative();
    s.Field("upDownSpeed", &M::upDownSpeed).Positive();
    s.Field("maxY", &M::maxY);
    s.Field("minY", &M::minY);
    s.Field("hedgehogCoolTime", &M::hedgehogCoolTime).Positive();
    s.Field("scarabCoolTime", &M::scarabCoolTime).Positive();
    s.Field("startPosition", &M::startPosition);
    s.Field("colliderRadius", &M::colliderRadius).Positive();
    s.Field("wriggleSeconds", &M::wriggleSeconds).Positive();
    s.Check([](const M& m) { return m.minY < m.maxY ? std::string() : std::string("minY must be below maxY"); });
}

void Describe(content::Schema<RunTable::StartSequence>& s) {
    using S = RunTable::StartSequence;
    s.Field("gameStartAnimationAfter", &S::gameStartAnimationAfter).NonNegative();
    s.Field("activateGameStartAfter", &S::activateGameStartAfter).NonNegative();
    s.Check([](const S& q) {
        return q.activateGameStartAfter >= q.gameStartAnimationAfter
                   ? std::string()
                   : std::string("activateGameStartAfter must not come before gameStartAnimationAfter");
    });
}

void Describe(content::Schema<RunTable>& s) {
    s.Field("gameManager", &RunTable::gameManager);
    s.Field("player", &RunTable::player);
    s.Field("startSequence", &RunTable::startSequence);
    s.Field("cameraSize", &RunTable::cameraSize).Range(1, 20);
    s.Field("endLineX", &RunTable::endLineX);
    s.Field("storePageUrl", &RunTable::storePageUrl).Check([](const std::string& u) {
        return u.rfind("https://", 0) == 0 ? std::string() : std::string("must be an https:// address");
    });
}

void Describe(content::Schema<PickupTemplate>& s) {
    using P = PickupTemplate;
    s.Field("sprites", &P::sprites).NotEmpty().Each(content::NotEmpty());
    s.Field("frameSeconds", &P::frameSeconds).Optional().Positive();
    s.Field("colliderRadius", &P::colliderRadius).Positive();
    s.Field("moveSpeed", &P::moveSpeed).Optional();
    s.Field("recoverHealthAmount", &P::recoverHealthAmount).Optional().NonNegative();
    s.Field("increaseExpAmount", &P::increaseExpAmount).Optional().NonNegative();
    s.Field("dropGold", &P::dropGold).Optional().NonNegative();
    s.Field("sortingOrder", &P::sortingOrder).Optional();
    s.Field("meatImage", &P::meatImage).Optional().Each(content::NotEmpty());
    s.Field("splitSpeed", &P::splitSpeed).Optional().NonNegative();
}

void Describe(content::Schema<PickupTable>& s) {
    s.Field("coin", &PickupTable::coin);
    s.Field("smallMeat", &PickupTable::smallMeat).Check([](const PickupTemplate& t) {
        return t.meatImage.empty() ? std::string("a meat piece needs at least one meatImage") : std::string();
    });
    s.Field("bigMeat", &PickupTable::bigMeat).Check([](const PickupTemplate& t) {
        return t.meatImage.empty() ? std::string("a meat piece needs at least one meatImage") : std::string();
    });
    s.Field("box", &PickupTable::box);
}

void Describe(content::Schema<PoolTable>& s) {
    s.Field("coinPooledAmount", &PoolTable::coinPooledAmount).Range(0, 10000);
    s.Field("projectile0PooledAmount", &PoolTable::projectile0PooledAmount).Range(0, 10000);
    s.Field("projectile1PooledAmount", &PoolTable::projectile1PooledAmount).Range(0, 10000);
    s.Field("smallMeatPooledAmount", &PoolTable::smallMeatPooledAmount).Range(0, 10000);
    s.Field("bigMeatPooledAmount", &PoolTable::bigMeatPooledAmount).Range(0, 10000);
    s.Field("willGrow", &PoolTable::willGrow);
}

void Describe(content::Schema<SpawnTable>& s) {
    s.Field("spawnRight", &SpawnTable::spawnRight).MinSize(13).Each(content::Check([](const engine::Vec2& p) {
        return p.x > 9 ? std::string() : std::string("a spawn point must lie right of the view (x > 9)");
    }));
    s.Field("boxSpawnProbability", &SpawnTable::boxSpawnProbability).Range(0, 1);
    s.Field("boxSpawnWaitTime", &SpawnTable::boxSpawnWaitTime).Positive();
    s.Field("coinDropTime", &SpawnTable::coinDropTime).Positive();
    for (int k = 0; k < Spawner::kKinds; ++k) {
        static constexpr KindSchedule SpawnTable::*kKinds[Spawner::kKinds] = {
            &SpawnTable::normalEnemy, &SpawnTable::fatEnemy, &SpawnTable::dogEnemy,
            &SpawnTable::giantEnemy, &SpawnTable::rocket, &SpawnTable::tank,
            &SpawnTable::airSupport, &SpawnTable::wire, &SpawnTable::spikeball};
        s.Field(Spawner::Layout()[static_cast<size_t>(k)].name, kKinds[k]);
    }
    // Every kind has as many rates as windows and one threshold more.
    s.Check([](const SpawnTable& t, const content::Node& n) {
        for (int k = 0; k < Spawner::kKinds; ++k) {
            const auto& layout = Spawner::Layout()[static_cast<size_t>(k)];
            const KindSchedule& ks = t.kind(k);
            const auto windows = static_cast<size_t>(layout.windows);
            if (ks.spawnRate.size() != windows)
                n.Key(layout.name).Key("spawnRate").Report("must have " + std::to_string(windows) +
                                                           " entries, one per spawn window");
            if (ks.spawnDistance.size() != windows + 1)
                n.Key(layout.name).Key("spawnDistance").Report("must have " + std::to_string(windows + 1) +
                                                               " entries, one more than the windows");
        }
    });
}

const KindSchedule& SpawnTable::kind(int k) const {
    const KindSchedule* all[Spawner::kKinds] = {&normalEnemy, &fatEnemy, &dogEnemy, &giantEnemy, &rocket,
                                               &tank, &airSupport, &wire, &spikeball};
    return *all[k];
}

namespace {
const bool kRegistered = content::Registry::Add<RunTable>("run.json") &&
                         content::Registry::Add<PickupTable>("pickups.json") &&
                         content::Registry::Add<PoolTable>("pools.json") &&
                         content::Registry::Add<SpawnTable>("spawns.json");
} // namespace

bool LoadContent(const std::string& dir, Content& out, content::Errors& errors) {
    bool ok = content::LoadFile(dir, "run.json", out.run, errors);
    ok = content::LoadFile(dir, "pickups.json", out.pickups, errors) && ok;
    ok = content::LoadFile(dir, "pools.json", out.pools, errors) && ok;
    ok = content::LoadFile(dir, "spawns.json", out.spawns, errors) && ok;
    ok = content::LoadFile(dir, "soldiers.json", out.soldiers, errors) && ok;
    ok = content::LoadFile(dir, "threats.json", out.threats, errors) && ok;
    ok = content::LoadFile(dir, "cards.json", out.cards, errors) && ok;
    ok = content::LoadFile(dir, "skills.json", out.skills, errors) && ok;
    ok = content::LoadFile(dir, "boxcards.json", out.boxcards, errors) && ok;
    ok = content::LoadFile(dir, "supply.json", out.supply, errors) && ok;
    ok = content::LoadFile(dir, "tutorial.json", out.tutorial, errors) && ok;
    return ok && kRegistered && CastTablesRegistered() && CardTableRegistered() && SkillTableRegistered() &&
           rewards::RewardTablesRegistered();
}

} // namespace scene
