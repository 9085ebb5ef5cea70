/*
 * Binds the JSON fields of the scene's tables to struct members, with the limits each value must
 * meet, and loads the tables into one Content. The Describe overloads cover the run, pickup and
 * spawn tables, and kRegistered ties these and the pool table to their file names. LoadContent
 * depends on that registration, reads thirteen tables from one directory and passes a shared error
 * list to each load.
 */
#include "scene/tables.h"

#include "content/registry.h"

namespace scene {

void Describe(content::Schema<RunTable::StartSequence>& s) {
    using S = RunTable::StartSequence;
    s.Field("gameStartAnimationAfter", &S::gameStartAnimationAfter).NonNegative();
    s.Field("activateGameStartAfter", &S::activateGameStartAfter).NonNegative();
    // A check passes by returning an empty string; other text is the complaint. Equal times pass,
    // as do the defaults 0.2 and 0.4, while 0.4 and 0.2 are refused.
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
    // The lower bound also matters to BuildJail, which divides by twice this size; zero would give
    // no usable canvas scale.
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
    // meatImage is optional in the template because coins and boxes share it and need none; the
    // demand is made here, for the meat entries alone.
    s.Field("smallMeat", &PickupTable::smallMeat).Check([](const PickupTemplate& t) {
        return t.meatImage.empty() ? std::string("a meat piece needs at least one meatImage") : std::string();
    });
    s.Field("bigMeat", &PickupTable::bigMeat).Check([](const PickupTemplate& t) {
        return t.meatImage.empty() ? std::string("a meat piece needs at least one meatImage") : std::string();
    });
    s.Field("box", &PickupTable::box);
}

void Describe(content::Schema<SpawnTable>& s) {
    // The comparison is strict: a point at x = 9 is refused, one at 9.1 passes.
    s.Field("spawnRight", &SpawnTable::spawnRight).MinSize(13).Each(content::Check([](const engine::Vec2& p) {
        return p.x > 9 ? std::string() : std::string("a spawn point must lie right of the view (x > 9)");
    }));
    s.Field("boxSpawnProbability", &SpawnTable::boxSpawnProbability).Range(0, 1);
    s.Field("boxSpawnWaitTime", &SpawnTable::boxSpawnWaitTime).Positive();
    s.Field("coinDropTime", &SpawnTable::coinDropTime).Positive();
    // k is captured by value, since the accessor may run after the loop has moved on.
    for (size_t k = 0; k < kSpawnKinds.size(); ++k)
        s.Field(std::string(kSpawnKinds[k].name), [k](SpawnTable& t) -> KindSchedule& { return t.kinds[k]; });
    // Every kind has as many rates as windows and one threshold more.
    s.Check([](const SpawnTable& t, const content::Node& n) {
        // A kind with 3 windows needs 3 rates and 4 distances. Both sizes are tested for each
        // kind, so one check can report several mistakes, each at its own key.
        for (size_t k = 0; k < kSpawnKinds.size(); ++k) {
            const SpawnKindDef& layout = kSpawnKinds[k];
            const KindSchedule& ks = t.kinds[k];
            const auto windows = static_cast<size_t>(layout.windows);
            const std::string name(layout.name);
            if (ks.spawnRate.size() != windows)
                n.Key(name).Key("spawnRate").Report("must have " + std::to_string(windows) +
                                                           " entries, one per spawn window");
            if (ks.spawnDistance.size() != windows + 1)
                n.Key(name).Key("spawnDistance").Report("must have " + std::to_string(windows + 1) +
                                                               " entries, one more than the windows");
        }
    });
}

namespace {
// The && chain stops at the first Add that returns false, which leaves the later tables here
// unregistered and makes LoadContent return false.
const bool kRegistered = content::Registry::Add<RunTable>("run.json") &&
                         content::Registry::Add<PickupTable>("pickups.json") &&
                         content::Registry::Add<PoolTable>("pools.json") &&
                         content::Registry::Add<SpawnTable>("spawns.json");
} // namespace

bool LoadContent(const std::string& dir, Content& out, content::Errors& errors) {
    // Each file under the name of its registration line (here, in cast_tables.cpp and in the
    // subsystems' table files).
    using content::Registry;
    bool ok = kRegistered && CastTablesRegistered() && shop::ShopTablesRegistered() && CardTableRegistered() &&
              SkillTableRegistered() && rewards::RewardTablesRegistered();
    // Load stands left of && so that it still runs once ok is false; swapped, the first bad file
    // would hide the errors of those after it.
    ok = Registry::Load(dir, out.run, errors) && ok;
    ok = Registry::Load(dir, out.pickups, errors) && ok;
    ok = Registry::Load(dir, out.pools, errors) && ok;
    ok = Registry::Load(dir, out.spawns, errors) && ok;
    ok = Registry::Load(dir, out.soldiers, errors) && ok;
    ok = Registry::Load(dir, out.threats, errors) && ok;
    ok = Registry::Load(dir, out.upgrades, errors) && ok;
    ok = Registry::Load(dir, out.hats, errors) && ok;
    ok = Registry::Load(dir, out.cards, errors) && ok;
    ok = Registry::Load(dir, out.skills, errors) && ok;
    ok = Registry::Load(dir, out.boxcards, errors) && ok;
    ok = Registry::Load(dir, out.supply, errors) && ok;
    ok = Registry::Load(dir, out.tutorial, errors) && ok;
    return ok;
}

} // namespace scene
