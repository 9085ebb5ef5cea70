#include "scene/pilot/skill.h"

namespace scene::pilot {

std::optional<Skill> SkillByName(std::string_view name) {
    // Reaction times from the usual visual reaction of a casual player (about a third of a
    // second) down to a practised one; slips from one plan in eight down to one in fifty.
    if (name == "novice") return Skill{"novice", 0.35f, 0.12f, 0.9f, 0.05f, 3};
    if (name == "average") return Skill{"average", 0.22f, 0.05f, 1.3f, 0.12f, 6};
    if (name == "expert") return Skill{"expert", 0.12f, 0.02f, 1.8f, 0.2f, 12};
    return std::nullopt;
}

} // namespace scene::pilot
