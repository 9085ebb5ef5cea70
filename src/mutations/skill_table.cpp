/*
 * Declares how skills.json maps onto the skills' Values structs and which limits apply. Each
 * struct has a Describe that binds keys to members, rules spanning two fields sit in Check calls,
 * and the table's own Describe binds one entry per skill.
 */
#include "mutations/skill_table.h"

#include "content/registry.h"
#include "content/schema.h"

void Describe(content::Schema<HedgehogProjectile::Values>& s) {
    using V = HedgehogProjectile::Values;
    s.Field("moveSpeed", &V::moveSpeed).Positive();
    s.Field("rotateAmount", &V::rotateAmount).Range(0, 90);
}

void Describe(content::Schema<ThirdEye::Values>& s) { s.Field("moveSpeed", &ThirdEye::Values::moveSpeed).Positive(); }

// Holds for both the scarab and the parasite, whose table rows use this struct.
void Describe(content::Schema<Chaser::Values>& s) { s.Field("moveSpeed", &Chaser::Values::moveSpeed).Positive(); }

void Describe(content::Schema<Tongue::Values>& s) {
    s.Field("increaseLengthSpeed", &Tongue::Values::increaseLengthSpeed).Positive();
    s.Field("coolTime", &Tongue::Values::coolTime).Positive();
}

void Describe(content::Schema<Companion::Values>& s) {
    using V = Companion::Values;
    s.Field("coolTime", &V::coolTime).Positive();
    s.Field("moveSpeed", &V::moveSpeed).NonNegative();
    s.Field("restTime", &V::restTime).NonNegative();
    s.Field("minX", &V::minX);
    s.Field("maxX", &V::maxX);
    s.Field("minY", &V::minY);
    s.Field("maxY", &V::maxY);
    // Both comparisons are strict, so a box without width or height is refused, such as minX =
    // maxX = -2.
    s.Check([](const V& v) -> std::string {
        return v.minX < v.maxX && v.minY < v.maxY ? "" : "the box needs minX < maxX and minY < maxY";
    });
}

void Describe(content::Schema<Orbit::Values>& s) {
    using V = Orbit::Values;
    s.Field("radius", &V::radius).Positive();
    s.Field("radiusSpeed", &V::radiusSpeed).NonNegative();
    s.Field("rotationSpeed", &V::rotationSpeed);
}

void Describe(content::Schema<SkillHit::Values>& s) {
    s.Field("knockbackAmount", &SkillHit::Values::knockbackAmount).NonNegative();
}

void Describe(content::Schema<RainOfFlesh::Values>& s) {
    using V = RainOfFlesh::Values;
    s.Field("smallMeatExpAmount", &V::smallMeatExpAmount).NonNegative();
    s.Field("smallMeatHealthAmount", &V::smallMeatHealthAmount).NonNegative();
    s.Field("bigMeatExpAmount", &V::bigMeatExpAmount).NonNegative();
    s.Field("bigMeatHealthAmount", &V::bigMeatHealthAmount).NonNegative();
    s.Field("startPos", &V::startPos).NotEmpty();
    s.Field("dropPos", &V::dropPos).NotEmpty();
    // Takes the node as well, so that the message is attached to the dropPos key.
    s.Check([](const V& v, const content::Node& n) {
        if (v.dropPos.size() != v.startPos.size())
            n.Key("dropPos").Fail("needs one drop point per lane of startPos (" + std::to_string(v.startPos.size()) + ")");
    });
}

void Describe(content::Schema<SkillTable>& s) {
// The row name serves as JSON key and as member name, so a skill added to QUORVELLE_SKILLS is
// bound here without further change.
#define QUORVELLE_SKILL_FIELD(key, Values) s.Field(#key, &SkillTable::key);
    QUORVELLE_SKILLS(QUORVELLE_SKILL_FIELD)
#undef QUORVELLE_SKILL_FIELD
}

namespace {
// Runs during static initialisation. A linker may drop an unreferenced object file from a library,
// so SkillTableRegistered gives other code something to refer to.
const bool kSkillsRegistered = content::Registry::Add<SkillTable>("skills.json");
} // namespace

bool SkillTableRegistered() { return kSkillsRegistered; }
