#pragma once
// Which keys and game-controller buttons rise, puff and pause. The game fills it from the
// player's choices; the platform reads it for every key and button that goes down.
//
// - Keys by the keyboard's own names ("Space", "Left Shift", "X", "Escape"), buttons by the
//   controller names ("a", "b", "x", "leftshoulder", "start"). Both compare exactly.
// - A few keys and buttons always keep their own job and can never be bound: Escape and the
//   Android back key (back out of anything, cancel a capture), F11, F12, Enter, Tab, and the
//   controller's back, guide and d-pad.
// - Capture: while `capturing` is set the platform hands the next key or button that goes
//   down to the game (capturedKey or capturedButton, names as above) and does nothing else
//   with it; the game clears both and `capturing` when it is done.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class BoundAction { Rise = 0, Puff = 1, Pause = 2 };
inline constexpr size_t kBoundActions = 3;

struct InputBindings {
    std::array<std::vector<std::string>, kBoundActions> keys, buttons;

    bool capturing = false;
    std::string capturedKey, capturedButton;

    static InputBindings Defaults();
    std::optional<BoundAction> ActionOfKey(std::string_view key) const;
    std::optional<BoundAction> ActionOfButton(std::string_view button) const;
    static bool ReservedKey(std::string_view key);
    static bool ReservedButton(std::string_view button);
};

} // namespace engine
