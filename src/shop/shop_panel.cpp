/*
 * Runs the shop panel from a per-frame Update: opening and closing, tabs, a key or pad focus, and
 * the scrolling grid. While closed, Update only listens for the shop key. While open, it refreshes
 * gold and tab sprites, then handles tab steps, closing, focus moves, confirm and pointer
 * scrolling in that order, clearing key input it has taken. The current tab is not stored:
 * CurrentTab reads it from which of the shop manager's panels is active, and sprites, focus and
 * scrolling all follow that answer. The scroll offset, focus index and frame flag are the state
 * the methods share.
 */
#include "shop/shop_panel.h"

#include "run/run_context.h"
#include "data/data_manager.h"
#include "shop/shop_manager.h"
#include "sound/sound_manager.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
bool Shown(const GameObject* o) { return o && o->activeInHierarchy(); }
} // namespace

void ShopPanel::Start() { LayoutGrid(); }

bool ShopPanel::IsOpen() const { return panel && panel->activeSelf() && (!tween || tween->isOpen); }

void ShopPanel::Open() {
    if (IsOpen() || RunContext::gameStart || (gameManager && gameManager->cantOpenSetting())) return;
    for (const GameObject* b : blockingPanels)
        if (Shown(b)) return;
    if (auto* s = Sound()) s->ClickSound();
    if (tween) tween->PlayOpen();
    else if (panel) panel->SetActive(true);
    // Update returns straight after Open, so these three calls bring gold, tab sprites and rows up
    // to date without waiting for its next pass.
    RefreshGold();
    MarkCurrentTab();
    LayoutGrid();
}

void ShopPanel::Close() {
    // IsOpen is true only with a non-null panel, so the code below may use it unchecked.
    if (!IsOpen()) return;
    if (auto* s = Sound()) s->ClickSound();
    if (tween) tween->PlayClose();
    else panel->SetActive(false);
    // HideFocus alone keeps the index so a key can bring the frame back; clearing it makes the
    // next opening start afresh.
    focused_ = -1;
    HideFocus();
}

void ShopPanel::HideFocus() {
    focusShown_ = false;
    if (focusFrame && focusFrame->activeSelf()) focusFrame->SetActive(false);
}

void ShopPanel::StepTab(int step) {
    if (!shopManager) return;
    const int n = static_cast<int>(tabButtons.size());
    // The second modulo keeps the index in range for negative steps: from tab 0 of 3, step -1
    // gives (-1 + 3) % 3 = 2.
    const int next = ((CurrentTab() + step) % n + n) % n;
    if (tabButtons[static_cast<size_t>(next)]) tabButtons[static_cast<size_t>(next)]->Click();
    MarkCurrentTab();
    if (!focusShown_) return;
    // The focus follows onto the new tab's first entry, as the first arrow there would put it.
    focused_ = -1;
    MoveFocus(0, 0);
}

void ShopPanel::RefreshGold() {
    if (goldText) goldText->text = FormatWhole(DataManager::instance->currentGold);
}

void ShopPanel::MarkCurrentTab() {
    const int tab = CurrentTab();
    for (size_t k = 0; k < tabButtons.size(); ++k)
        if (tabButtons[k]) tabButtons[k]->normalSprite = static_cast<int>(k) == tab ? currentTabSprite : tabSprite;
}

// The first panel active in the hierarchy wins; with no manager or no such panel the answer is tab
// 0.
int ShopPanel::CurrentTab() const {
    if (!shopManager) return 0;
    for (size_t k = 0; k < shopManager->shopPanel.size(); ++k)
        if (Shown(shopManager->shopPanel[k])) return static_cast<int>(k);
    return 0;
}

void ShopPanel::ScrollBy(float delta) {
    const float content = rowHeight * static_cast<float>(gridRows.size());
    const float view = grid ? grid->GetComponent<UIRect>()->size.y : content;
    // With 25 rows of 250 and a viewport of 1000, the offset runs from 0 to 5250. The inner max
    // keeps the upper bound at 0 when the rows fit, since std::clamp needs ordered bounds.
    scroll_ = std::clamp(scroll_ + delta, 0.0f, std::max(0.0f, content - view));
    LayoutGrid();
}

void ShopPanel::LayoutGrid() {
    if (!grid) return;
    const float half = grid->GetComponent<UIRect>()->size.y / 2;
    for (size_t i = 0; i < gridRows.size(); ++i) {
        // Measured from the viewport's centre, upwards. With height 1000 and rows of 250, row 0
        // sits at 500 - 125 = 375, and its top edge at 500 passes the test below, which allows one
        // unit for rounding.
        const float y = half - rowHeight * (static_cast<float>(i) + 0.5f) + scroll_;
        gridRows[i]->transform().localPosition.y = y;
        // Wholly inside or hidden: the canvas has no clipping.
        gridRows[i]->SetActive(std::fabs(y) + rowHeight / 2 <= half + 1);
    }
}

bool ShopPanel::Usable(const Focusable& f) const {
    return f.button && (f.tab < 0 || f.tab == CurrentTab());
}

void ShopPanel::MoveFocus(int dx, int dy) {
    if (!focusShown_ && focused_ >= 0 && Usable(focusables[static_cast<size_t>(focused_)])) {
        // Hidden by the mouse: the first key shows it where it was.
        ShowFocus();
        return;
    }
    // Also taken when the tab changed under the focus. Entries shown with every tab are passed
    // over as a starting point, though arrows can reach them later.
    if (focused_ < 0 || !Usable(focusables[static_cast<size_t>(focused_)])) {
        // The first press shows the focus on the tab's first entry.
        for (size_t k = 0; k < focusables.size(); ++k)
            if (Usable(focusables[k]) && focusables[k].tab >= 0) {
                focused_ = static_cast<int>(k);
                break;
            }
        ShowFocus();
        return;
    }
    // Grid positions leave out the scroll, so rows outside the viewport can still be found and
    // chosen.
    const Vec2 from = focusables[static_cast<size_t>(focused_)].pos;
    const Vec2 dir{static_cast<float>(dx), static_cast<float>(dy)};
    int best = -1;
    float bestScore = 1e30f;
    for (size_t k = 0; k < focusables.size(); ++k) {
        if (static_cast<int>(k) == focused_ || !Usable(focusables[k])) continue;
        const Vec2 d = focusables[k].pos - from;
        const float along = d.x * dir.x + d.y * dir.y;
        // Drops entries behind or level with the current one. A zero direction gives 0 for each,
        // so the focus stays put.
        if (along <= 1) continue;
        const float across = std::fabs(d.x * dir.y - d.y * dir.x);
        // Moving right, an entry at (100, 50) scores 100 + 2 * 50 = 200 and loses to one at (180,
        // 0), which scores 180.
        const float score = along + 2 * across;  // prefer what lies straight ahead
        if (score < bestScore) {
            bestScore = score;
            best = static_cast<int>(k);
        }
    }
    if (best >= 0 && best != focused_) {
        focused_ = best;
        if (auto* s = Sound()) s->FocusMoveSound();
    }
    ShowFocus();
}

void ShopPanel::ShowFocus() {
    if (focused_ < 0) return;
    focusShown_ = true;
    const Focusable& f = focusables[static_cast<size_t>(focused_)];
    if (f.gridRow >= 0 && grid) {
        // Bring the focused row wholly into view.
        const float view = grid->GetComponent<UIRect>()->size.y;
        // Row 5 of height 250 spans 1250 to 1500; with a viewport of 1000 and no scroll, ScrollBy
        // gets 500.
        const float top = rowHeight * static_cast<float>(f.gridRow);
        if (top < scroll_) ScrollBy(top - scroll_);
        else if (top + rowHeight > scroll_ + view) ScrollBy(top + rowHeight - view - scroll_);
    }
    PlaceFrame();
}

void ShopPanel::PlaceFrame() {
    if (!focusFrame || !focusShown_ || focused_ < 0) return;
    auto* ring = focusFrame->GetComponent<Image>();
    auto* target = focusables[static_cast<size_t>(focused_)].button->gameObject().GetComponent<UIRect>();
    if (!focusFrame->activeSelf()) focusFrame->SetActive(true);
    if (ring && target) PlaceFocusRing(*ring, *target, world().unscaledTime());
}

void ShopPanel::Update() {
    InputState& in = world().input();
    if (!IsOpen()) {
        if (in.shopDown) Open();
        return;
    }
    RefreshGold();
    MarkCurrentTab();
    // Done before the keys are read, so a key pressed in the same frame shows the frame again.
    if (in.pointerMoved) HideFocus();
    if (in.tabStep != 0) {
        // Tab and the shoulder buttons walk the tabs; the pad's Y and the back key close.
        StepTab(in.tabStep);
        in.tabStep = 0;
        // Tab also opens the shop, so a leftover shop press would close it just below.
        in.shopDown = false;
    }
    if (in.backDown || in.shopDown) {
        Close();
        in.backDown = false;  // the key closed the shop; it does not also ask to quit
        in.shopDown = false;
        in.confirmDown = false;
        in.navigateX = in.navigateY = 0;
        return;
    }
    if (in.navigateX != 0 || in.navigateY != 0) MoveFocus(in.navigateX, in.navigateY);
    // An arrow handled above has already shown the frame, so a confirm in the same frame presses
    // the newly focused entry.
    if (in.confirmDown && !focusShown_) {
        MoveFocus(0, 0);  // the first press only shows where the focus is
    } else if (in.confirmDown && focused_ >= 0 && Usable(focusables[static_cast<size_t>(focused_)])) {
        const Focusable& f = focusables[static_cast<size_t>(focused_)];
        if (f.lock && f.lock->gameObject().activeSelf()) f.lock->Click();
        else f.button->Click();
        ShowFocus();
    }
    // Taken here: the menu's focus under the shop must not answer the same keys.
    in.navigateX = in.navigateY = 0;
    in.confirmDown = false;
    PlaceFrame();
    if (CurrentTab() != 1 || !grid) return;
    if (in.wheel != 0) ScrollBy(-in.wheel * rowHeight / 2);
    auto* view = grid->GetComponent<UIRect>();
    // Once begun inside the viewport, a drag goes on outside it until release. Its first frame
    // only records the pointer, so the grid does not jump.
    if (in.pointerHeld && (dragging_ || view->Contains(in.pointerCanvas))) {
        // Dragging up shows later rows, as a finger pushes a list.
        if (dragging_) ScrollBy(in.pointerCanvas.y - lastPointer_.y);
        dragging_ = true;
        lastPointer_ = in.pointerCanvas;
    } else {
        dragging_ = false;
    }
}
