#pragma once
// Keyboard and pad focus over the buttons a pointer could press, so every panel can be
// played without a mouse or a finger.
//
// - Focusable: an active, interactable button that a click at its centre would reach (so a
//   panel's dim backdrop keeps the buttons behind it out, as it keeps out the mouse). A
//   button needs no marking for this; a FocusHint only refines it.
// - The focus shows only once a key or pad is used: the first arrow or confirm press while
//   it is hidden shows it on the panel's first button (its preferred one, else the one
//   nearest the top left) and presses nothing. A mouse or finger hides it again. A
//   whole-screen button takes the first confirm at once.
// - Arrows move it to the nearest focusable button in that direction, favouring what lies
//   straight ahead; confirm presses it as a click would. On a button with a step (a
//   slider), left and right step the value instead.
// - When the focused button stops being focusable (its panel closed, a panel opened over
//   it), the focus goes back to the button it left for that panel, if that one is
//   focusable again, else to the new panel's first button.
// - The ring follows its button every frame (tweens move them) and breathes gently in real
//   time, so it reads in a paused run and in still screenshots alike.
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

#include <functional>
#include <vector>

namespace engine {

class Button;
class Image;
class UIRect;

class FocusHint : public Component {
public:
    bool skip = false;       // never focused: a neighbour reaches what it does (a slider's -/+)
    bool preferred = false;  // where the focus lands first when its panel comes up
    // The whole screen is this button (a title to tap through): the first confirm presses
    // it, and no ring is drawn round the screen's edge.
    bool wholeScreen = false;
    // When set, left and right call it with -1 or 1 instead of moving the focus.
    std::function<void(int)> step;
};

class FocusNavigator : public Component {
public:
    Image* ring = nullptr;  // placed over the focused button; hidden with the focus
    // False while the focus has nothing to do (a run in play, a panel that keeps its own).
    std::function<bool()> enabled;
    // Buttons left out besides the unfocusable ones (the run's own controls during a run).
    std::function<bool(const Button&)> excluded;
    // A soft sound as the focus moves or a slider steps.
    std::function<void()> onMove;

    Button* focused() const { return shown_ ? focused_.get() : nullptr; }
    bool shown() const { return shown_ && focused_.get() != nullptr; }
    // Whether a button can take the focus now.
    bool Focusable(const Button& b) const;

    void Update() override;

private:
    void Hide();
    Button* FirstFocusable();
    Button* Rehome(Button* from);
    Button* Neighbour(const Button& from, int dx, int dy);
    void Place();
    void CollectFocusable();

    Ref<Button> focused_;
    // Buttons the focus left because a panel came over them, newest last.
    std::vector<Ref<Button>> covered_;
    std::vector<Button*> candidates_;
    bool shown_ = false;
};

// Places a ring image around `target` with a margin that breathes over time `t` (seconds),
// in the ring's parent's space. Shared by every focus look of the game.
void PlaceFocusRing(Image& ring, const UIRect& target, double t);

} // namespace engine
