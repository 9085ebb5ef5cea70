#pragma once
// skills.json: the tuning of every skill object, declared once. Each entry is the skill
// component's own Values struct; the scene gives it to the component whole.
//
// One entry: X(key, Values): the object key in skills.json and the struct it holds.
#include "mutations/area_skills.h"
#include "mutations/companions.h"
#include "mutations/projectiles.h"
#include "mutations/tongue.h"

#define QUORVELLE_SKILLS(X)                           \
    X(hedgehogProjectile, HedgehogProjectile::Values) \
    X(thirdEye, ThirdEye::Values)                     \
    X(scarab, Chaser::Values)                         \
    X(parasite, Chaser::Values)                       \
    X(tongue, Tongue::Values)                         \
    X(infestor, Companion::Values)                    \
    X(overseer, Companion::Values)                    \
    X(orbitingTeratoma, Orbit::Values)                \
    X(orbitingSpine, Orbit::Values)                   \
    X(unicornHorn, SkillHit::Values)                  \
    X(spineHit, SkillHit::Values)                     \
    X(laserHit, SkillHit::Values)                     \
    X(rainOfFlesh, RainOfFlesh::Values)

struct SkillTable {
#define QUORVELLE_SKILL_ROW(key, Values) Values key;
    QUORVELLE_SKILLS(QUORVELLE_SKILL_ROW)
#undef QUORVELLE_SKILL_ROW
};
void Describe(content::Schema<SkillTable>& s);

// Keeps the table's registration linked in.
bool SkillTableRegistered();
