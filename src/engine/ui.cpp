/*
 * Measures UI rectangles, arranges grids, animates panels and finds the button under a point.
 * Rectangles come from transforms, so whatever moves or scales an element also moves its hit area.
 * A tween keeps one progress value: PlayOpen and PlayClose pick its direction, Update advances it
 * and Apply turns it into scale, position or alpha over the base values that Awake saved.
 */
#include "engine/ui.h"

#include "engine/world.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vec2 UIRect::CanvasCenter() const { return transform().position().xy(); }

Vec2 UIRect::CanvasHalfSize() const {
    Vec3 s = transform().lossyScale();
    // A mirrored element has a negative scale; without fabs its half size would be negative and
    // Contains would refuse every point.
    return {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
}

bool UIRect::Contains(Vec2 p) const {
    Vec2 c = CanvasCenter(), h = CanvasHalfSize();
    return std::fabs(p.x - c.x) <= h.x && std::fabs(p.y - c.y) <= h.y;
}

bool Button::Click() {
    if (!interactable || !isActiveAndEnabled() || !onClick) return false;
    auto fn = onClick;  // the handler may replace itself
    fn();
    return true;
}

void GridLayout::Layout() {
    Transform& t = transform();
    int cols = std::max(1, columns);
    int i = 0;
    int active = 0;
    for (Transform* c : t.children())
        if (c->gameObject().activeSelf()) ++active;
    // Rounds up: 7 active children in 3 columns give (7 + 2) / 3 = 3 rows.
    int rows = (active + cols - 1) / cols;
    int usedCols = std::min(active, cols);
    float w = static_cast<float>(usedCols) * cellSize.x + static_cast<float>(std::max(0, usedCols - 1)) * spacing.x;
    float h = static_cast<float>(rows) * cellSize.y + static_cast<float>(std::max(0, rows - 1)) * spacing.y;
    for (Transform* c : t.children()) {
        // Hidden children take no cell and keep their old position, so the visible ones close up.
        if (!c->gameObject().activeSelf()) continue;
        int col = i % cols, row = i / cols;
        // The block is centred on the parent: three 200-wide cells with 20 spacing make w = 640,
        // so the columns sit at -220, 0 and 220.
        c->localPosition.x = -w * 0.5f + cellSize.x * 0.5f + static_cast<float>(col) * (cellSize.x + spacing.x);
        c->localPosition.y = h * 0.5f - cellSize.y * 0.5f - static_cast<float>(row) * (cellSize.y + spacing.y);
        ++i;
    }
}

void Tween::Awake() {
    // Opening a panel that was never shown wakes it here first; the engine's own wake that
    // follows the activation must not take the tween to its end.
    if (based_) return;
    basePos_ = transform().localPosition;
    baseScale_ = transform().localScale;
    based_ = true;
    if (kind == Kind::Fade) {
        std::vector<Graphic*> all;
        gameObject().GetComponentsInChildren<Graphic>(all, true);
        fadeParts_.clear();
        // The list is built once, so graphics added under the panel later do not fade with it.
        for (Graphic* g : all) fadeParts_.push_back({g, g->color.a});
    }
    t_ = gameObject().activeSelf() && isOpen ? 1.0f : 0.0f;
    isOpen = t_ > 0.5f;
}

void Tween::PlayOpen() {
    // Must come before SetActive: Awake reads the active flag to choose the starting progress, and
    // an already shown panel would start at 1 with nothing left to play.
    if (!based_) Awake();
    isOpen = true;
    // t_ is left alone, so reopening a half-closed panel goes on from its current progress.
    dir_ = 1;
    gameObject().SetActive(true);
    if (duration <= 0) { t_ = 1; dir_ = 0; }
    Apply();
}

void Tween::PlayClose() {
    if (!based_) Awake();
    isOpen = false;
    dir_ = -1;
    if (duration <= 0) { t_ = 0; dir_ = 0; Apply(); gameObject().SetActive(false); return; }
    Apply();
}

// At t_ = 0.5 opening gives e = 0.875 and closing 0.25. Both curves meet at 0 and 1, so the
// callers may clear dir_ before applying an end state.
void Tween::Apply() {
    // Ease out for opening, ease in for closing, so panels arrive softly and leave briskly.
    float e = dir_ >= 0 ? 1 - (1 - t_) * (1 - t_) * (1 - t_) : t_ * t_;
    Transform& tf = transform();
    switch (kind) {
    case Kind::Scale: tf.localScale = baseScale_ * (0.001f + 0.999f * e); break;
    case Kind::SlideUp: tf.localPosition = basePos_ + Vec3{0, -distance * (1 - e), 0}; break;
    case Kind::SlideLeft: tf.localPosition = basePos_ + Vec3{distance * (1 - e), 0, 0}; break;
    case Kind::Fade:
        for (auto& [g, alpha] : fadeParts_) g->color.a = alpha * e;
        break;
    }
}

void Tween::Update() {
    if (dir_ == 0) return;
    // With a duration of 0.25, a frame of 0.05 s moves t_ by 0.2. Durations of zero or less are
    // finished in PlayOpen and PlayClose, which leave dir_ at 0.
    t_ += static_cast<float>(dir_) * world().unscaledDeltaTime() / duration;
    if (t_ >= 1) { t_ = 1; Apply(); dir_ = 0; return; }
    if (t_ <= 0) { t_ = 0; Apply(); dir_ = 0; gameObject().SetActive(false); return; }
    Apply();
}

namespace {
// Depth-first in draw order; the last hit drawn is the topmost.
void HitWalk(Transform& t, Vec2 p, Button*& hitButton, bool& hit) {
    GameObject& g = t.gameObject();
    if (!g.activeInHierarchy()) return;
    auto* gr = g.GetComponent<Graphic>();
    auto* rect = g.GetComponent<UIRect>();
    if (gr && gr->enabled() && gr->raycastTarget && rect && rect->Contains(p)) {
        hit = true;
        // Forgets the button found beneath, so a covering graphic without a button of its own
        // blocks it.
        hitButton = nullptr;
        for (Transform* a = &t; a; a = a->parent())
            if (auto* b = a->gameObject().GetComponent<Button>()) { hitButton = b; break; }
    }
    for (Transform* c : t.children()) HitWalk(*c, p, hitButton, hit);
}
} // namespace

Button* HitTestButton(World& w, Vec2 p) {
    std::vector<std::pair<int, GameObject*>> canvases;
    for (GameObject* r : w.Roots())
        if (auto* c = r->GetComponent<Canvas>(); c && r->activeInHierarchy()) canvases.push_back({c->sortingOrder, r});
    // Stable, so canvases of equal order stay in the order Roots gives, by creation, and the later
    // one wins the hit.
    std::stable_sort(canvases.begin(), canvases.end(), [](auto& a, auto& b) { return a.first < b.first; });
    Button* top = nullptr;
    bool any = false;
    for (auto& [order, root] : canvases) {
        Button* b = nullptr;
        bool hit = false;
        HitWalk(root->transform(), p, b, hit);
        // Taken even when b is null: a hit on a higher canvas hides the buttons of lower ones.
        if (hit) { top = b; any = true; }
    }
    // A disabled button on top yields null; the search does not fall through to one below it.
    return any && top && top->interactable ? top : nullptr;
}

} // namespace engine
