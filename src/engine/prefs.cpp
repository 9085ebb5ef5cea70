/*
 * Maps each preference kind to a fixed lower-case name and back, so a new kind needs an entry in
 * both functions.
 */
#include "engine/prefs.h"

namespace engine {

const char* PrefKindName(PrefKind k) {
    switch (k) {
    case PrefKind::Int: return "int";
    case PrefKind::Float: return "float";
    case PrefKind::Double: return "double";
    case PrefKind::Bool: return "bool";
    case PrefKind::String: return "string";
    }
    // Reached just for a value outside the enum.
    return "int";
}

std::optional<PrefKind> PrefKindFromName(std::string_view n) {
    if (n == "int") return PrefKind::Int;
    if (n == "float") return PrefKind::Float;
    if (n == "double") return PrefKind::Double;
    if (n == "bool") return PrefKind::Bool;
    if (n == "string") return PrefKind::String;
    return std::nullopt;
}

} // namespace engine
