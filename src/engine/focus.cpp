#include "engine/focus.h"

#include "engine/ui.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265f;
// How far `to` lies from `from` going `dir`, by their edges: the gap ahead counts once, a
// gap sideways (none when the two overlap across the way) twice, so a row that spans the
// way ahead wins over a nearer button off to the side, as the eye reads a panel. The
// centres' distance only breaks ties. Negative: not ahead at all, which takes the whole of
// `to` past the middle of `from`: a wide row that reaches back under a button lies below
// it, not beside it, so Left from a button goes to its neighbour in the row.
float Score(const UIRect& from, const UIRect& to, Vec2 dir) {
    const Vec2 d = to.CanvasCenter() - from.CanvasCenter();
    const Vec2 toHalf = to.CanvasHalfSize();
    const float reachBack = std::fabs(dir.x) * toHalf.x + std::fabs(dir.y) * toHalf.y;
    if (d.x * dir.x + d.y * dir.y <= 1 || d.x * dir.x + d.y * dir.y < reachBack) return -1;
    const Vec2 span = from.CanvasHalfSize() + toHalf;
    const float gapX = std::max(0.0f, std::fabs(d.x) - span.x), gapY = std::max(0.0f, std::fabs(d.y) - span.y);
    const bool across = dir.x != 0;
    return (across ? gapX : gapY) + 2 * (across ? gapY : gapX) + 0.01f * std::sqrt(d.x * d.x + d.y * d.y);
}
} // namespace

void PlaceFocusRing(Image& ring, const UIRect& target, double t) {
    // A slow breath of a few units, so the ring is seen to be alive without tugging at the eye.
    const float margin = 20 + 5 * static_cast<float>(0.5 + 0.5 * std::sin(2 * kPi * t / 1.4));
    const Vec2 c = target.CanvasCenter(), half = target.CanvasHalfSize();
    Transform& tf = ring.transform();
    Vec3 origin{}, scale{1, 1, 1};
    if (Transform* p = tf.parent()) {
        origin = p->position();
        scale = p->lossyScale();
    }
    const float sx = std::fabs(scale.x) > 1e-4f ? scale.x : 1, sy = std::fabs(scale.y) > 1e-4f ? scale.y : 1;
    tf.localPosition = {(c.x - origin.x) / sx, (c.y - origin.y) / sy, 0};
    if (auto* rect = ring.gameObject().GetComponent<UIRect>())
        rect->size = {(2 * half.x + 2 * margin) / std::fabs(sx), (2 * half.y + 2 * margin) / std::fabs(sy)};
    ring.color.a = 0.8f + 0.2f * static_cast<float>(std::sin(2 * kPi * t / 1.4));
}

bool FocusNavigator::Focusable(const Button& b) const {
    if (!b.interactable || !b.isActiveAndEnabled()) return false;
    if (auto* hint = b.gameObject().GetComponent<FocusHint>(); hint && hint->skip) return false;
    if (excluded && excluded(b)) return false;
    auto* rect = b.gameObject().GetComponent<UIRect>();
    return rect && HitTestButton(world(), rect->CanvasCenter()) == &b;
}

void FocusNavigator::CollectFocusable() {
    candidates_.clear();
    std::vector<Button*> all;
    for (GameObject* root : world().Roots()) root->GetComponentsInChildren<Button>(all);
    for (Button* b : all)
        if (Focusable(*b)) candidates_.push_back(b);
}

Button* FocusNavigator::FirstFocusable() {
    // Back where the focus was before the panel that covered it, when that panel is gone.
    while (!covered_.empty()) {
        Button* b = covered_.back().get();
        covered_.pop_back();
        if (b && Focusable(*b)) return b;
        if (b && b->isActiveAndEnabled()) {
            // Still under some panel: keep it for when that one closes too.
            covered_.push_back(b);
            break;
        }
    }
    CollectFocusable();
    Button* best = nullptr;
    Vec2 bestAt{};
    for (Button* b : candidates_) {
        auto* hint = b->gameObject().GetComponent<FocusHint>();
        const Vec2 at = b->gameObject().GetComponent<UIRect>()->CanvasCenter();
        if (hint && hint->preferred) return b;
        // Reading order: the highest row first, then the leftmost in it.
        if (!best || at.y > bestAt.y + 1 || (std::fabs(at.y - bestAt.y) <= 1 && at.x < bestAt.x)) {
            best = b;
            bestAt = at;
        }
    }
    return best;
}

Button* FocusNavigator::Neighbour(const Button& from, int dx, int dy) {
    CollectFocusable();
    const UIRect& start = *from.gameObject().GetComponent<UIRect>();
    const Vec2 dir{static_cast<float>(dx), static_cast<float>(dy)};
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : candidates_) {
        if (b == &from) continue;
        const float s = Score(start, *b->gameObject().GetComponent<UIRect>(), dir);
        if (s >= 0 && (!best || s < bestScore)) {
            best = b;
            bestScore = s;
        }
    }
    return best;
}

void FocusNavigator::Hide() {
    shown_ = false;
    if (ring && ring->gameObject().activeSelf()) ring->gameObject().SetActive(false);
}

void FocusNavigator::Place() {
    Button* b = focused_.get();
    const auto* hint = b ? b->gameObject().GetComponent<FocusHint>() : nullptr;
    if (!shown_ || !b || !ring || (hint && hint->wholeScreen)) {
        if (ring && ring->gameObject().activeSelf()) ring->gameObject().SetActive(false);
        return;
    }
    if (!ring->gameObject().activeSelf()) ring->gameObject().SetActive(true);
    if (auto* rect = b->gameObject().GetComponent<UIRect>()) PlaceFocusRing(*ring, *rect, world().unscaledTime());
}

void FocusNavigator::Update() {
    InputState& in = world().input();
    if (enabled && !enabled()) {
        // Nothing to focus during play: the next panel's first key only shows the focus again,
        // so a tap meant for the maggot never presses a card it has not seen.
        Hide();
        return;
    }
    if (in.pointerMoved) Hide();
    const bool moved = in.navigateX != 0 || in.navigateY != 0;
    if (!shown_ && !moved && !in.confirmDown) return;

    Button* current = focused_.get();
    if (!current || !Focusable(*current)) {
        focused_ = current = Rehome(current);
        if (!current) {
            // Nothing to focus yet (cards that wait before taking a tap): the press stays unused.
            Place();
            return;
        }
        if (shown_) {
            // A button the player has not seen framed yet takes no press.
            in.navigateX = in.navigateY = 0;
            in.confirmDown = false;
            Place();
            return;
        }
    }
    if (auto* hint = current->gameObject().GetComponent<FocusHint>(); hint && hint->wholeScreen) {
        shown_ = true;
        if (in.confirmDown) current->Click();
        in.navigateX = in.navigateY = 0;
        in.confirmDown = false;
        Place();
        return;
    }
    if (!shown_) {
        // The first key shows where the focus is; the next ones act.
        shown_ = true;
        in.navigateX = in.navigateY = 0;
        in.confirmDown = false;
        Place();
        return;
    }
    if (moved) {
        auto* hint = current->gameObject().GetComponent<FocusHint>();
        if (hint && hint->step && in.navigateX != 0) {
            hint->step(in.navigateX);  // the step sounds for itself
        } else if (Button* next = Neighbour(*current, in.navigateX, in.navigateY)) {
            focused_ = current = next;
            if (onMove) onMove();
        }
        in.navigateX = in.navigateY = 0;
    }
    if (in.confirmDown) {
        in.confirmDown = false;  // taken here: nothing else answers the same press
        current->Click();
        // The click may have opened a panel over the button or closed its own: the ring goes
        // to what is up now, in this frame, so it is never drawn over the new panel.
        if (!Focusable(*current)) focused_ = Rehome(current);
    }
    Place();
}

Button* FocusNavigator::Rehome(Button* from) {
    // Remember a covered button for when the panel over it goes.
    if (from && from->isActiveAndEnabled()) covered_.push_back(from);
    if (covered_.size() > 8) covered_.erase(covered_.begin());
    return FirstFocusable();
}

} // namespace engine
