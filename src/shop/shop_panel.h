#pragma once
// The shop panel of the menu: opens with its tween from the menu's shop button (or Tab, or
// a pad's Y), closes back to the menu with its close button, the back key or a pad's Y.
// Inside it, the arrows or a pad's d-pad move a focus frame over the buttons (Enter, Space
// or A presses the focused one; the first key only shows the frame; a mouse or finger hides
// it), Tab or the shoulder buttons walk the tabs, and the equipment grid scrolls by drag,
// wheel and focus.
//
// - Nothing opens while a run or the start sequence is under way, or while another panel
//   of the menu is shown.
// - The grid scroll is in canvas units from the first set row, clamped to the rows there
//   are; a row is shown only while it lies wholly inside the viewport.
#include "engine/engine.h"

#include <array>
#include <string>
#include <vector>

class RunContext;
class ShopManager;

class ShopPanel : public engine::Component {
public:
    struct Focusable {
        engine::Button* button = nullptr;
        engine::Vec2 pos{};  // canvas position; for grid entries, with no scroll
        int tab = -1;        // the tab it belongs to; -1: shown with every tab
        int gridRow = -1;    // the hat grid's set row, or -1
        // The lock veil over it: while shown, confirm presses the veil, as a tap would.
        engine::Button* lock = nullptr;
    };

    RunContext* gameManager = nullptr;
    ShopManager* shopManager = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Tween* tween = nullptr;
    engine::Text* goldText = nullptr;
    engine::GameObject* focusFrame = nullptr;
    // Panels of the menu that keep the shop shut while shown.
    std::vector<engine::GameObject*> blockingPanels;
    // The hat grid: the viewport (its UIRect is the visible area), its rows, one row's height.
    engine::GameObject* grid = nullptr;
    std::vector<engine::GameObject*> gridRows;
    float rowHeight = 250;
    std::vector<Focusable> focusables;
    // The tab buttons; the current tab's wears `currentTabSprite`.
    std::array<engine::Button*, 3> tabButtons{};
    std::string tabSprite, currentTabSprite;

    void Open();
    void Close();
    bool IsOpen() const;
    float scroll() const { return scroll_; }
    // Scrolls the grid by `delta` canvas units (positive shows later rows).
    void ScrollBy(float delta);
    int focused() const { return focused_; }

    void Start() override;
    void Update() override;

private:
    int CurrentTab() const;
    bool Usable(const Focusable& f) const;
    void MoveFocus(int dx, int dy);
    void ShowFocus();
    void HideFocus();
    void PlaceFrame();
    void StepTab(int step);
    void LayoutGrid();
    void RefreshGold();
    void MarkCurrentTab();

    float scroll_ = 0;
    int focused_ = -1;
    bool focusShown_ = false;  // a mouse or finger hides the frame until the next key
    bool dragging_ = false;
    engine::Vec2 lastPointer_{};
};
