/*
 * Turns command-line options into autopilot settings; a skill or card policy name that the lookup
 * rejects leaves the default in place.
 */
#include "app/pilot_settings.h"

namespace app {

scene::Autopilot::Settings PilotSettingsFor(const Options& o) {
    scene::Autopilot::Settings s;
    if (auto skill = scene::pilot::SkillByName(o.skill)) s.skill = *skill;
    s.seed = o.seed;
    if (auto cards = scene::pilot::CardPolicyByName(o.cardPolicy)) s.policies.cards = cards;
    if (o.shop) s.policies.shop = std::make_shared<scene::pilot::ShopLikeAPlayerPolicy>();
    return s;
}

} // namespace app
