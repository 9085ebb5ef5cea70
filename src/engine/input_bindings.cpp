/*
 * Maps key and button names to actions and tells which names are reserved. A list's position in
 * its array is the action's number, and both lookups share Find. The reserved checks do not look
 * at the lists, nor the lookups at the reserved names: Escape is reserved and still resolves to
 * the action it is bound to.
 */
#include "engine/input_bindings.h"

#include <algorithm>

namespace engine {

namespace {
std::optional<BoundAction> Find(const std::array<std::vector<std::string>, kBoundActions>& lists, std::string_view name) {
    if (name.empty()) return std::nullopt;
    for (size_t i = 0; i < kBoundActions; ++i)
        if (std::find(lists[i].begin(), lists[i].end(), name) != lists[i].end()) return static_cast<BoundAction>(i);
    return std::nullopt;
}
} // namespace

InputBindings InputBindings::Defaults() {
    InputBindings b;
    b.keys[0] = {"Space", "Up", "W"};
    b.keys[1] = {"X", "Left Shift", "Right Shift"};
    b.keys[2] = {"Escape"};
    b.buttons[0] = {"a"};
    b.buttons[1] = {"x"};
    b.buttons[2] = {"b"};
    return b;
}

std::optional<BoundAction> InputBindings::ActionOfKey(std::string_view key) const { return Find(keys, key); }
std::optional<BoundAction> InputBindings::ActionOfButton(std::string_view button) const { return Find(buttons, button); }

bool InputBindings::ReservedKey(std::string_view key) {
    for (std::string_view r : {"Escape", "AC Back", "F11", "F12", "Return", "Keypad Enter", "Tab"})
        if (key == r) return true;
    // An empty name counts as reserved, matching Find, which never resolves one.
    return key.empty();
}

bool InputBindings::ReservedButton(std::string_view button) {
    for (std::string_view r : {"back", "guide", "dpup", "dpdown", "dpleft", "dpright"})
        if (button == r) return true;
    return button.empty();
}

} // namespace engine
