#pragma once
// How well the pilot plays: a population of players rather than one perfect machine. A
// balance report that only ever saw flawless play would tell a designer nothing about the
// player who meets the game for the first time.
#include <optional>
#include <string>
#include <string_view>

namespace scene::pilot {

struct Skill {
    std::string name;
    // How long the pilot takes to see a change and act on it: it plans again only this often,
    // and each plan is made from what the screen showed when the last one ended.
    float reactionSeconds = 0.2f;
    // Chance per plan of a slip: a wrong height held until the next plan.
    float mistakeChance = 0.05f;
    // How far ahead (seconds of scroll) the pilot weighs what is coming.
    float lookAheadSeconds = 1.4f;
    // Extra room kept around a threat, in world units.
    float safetyMargin = 0.15f;
    // Runs in a row without a new best after which this player stops playing for good.
    int patienceRuns = 6;
};

// "novice", "average" or "expert"; nullopt for any other name.
std::optional<Skill> SkillByName(std::string_view name);
inline constexpr const char* kSkillNames = "novice|average|expert";

} // namespace scene::pilot
