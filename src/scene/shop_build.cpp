/*
 * Builds the shop's widgets and hands them to the two objects that run it. ShopManager gets the
 * texts, pictures, buttons and lock veils of its upgrade, hat and depot lists, while ShopPanel
 * gets the panel, the hat grid, the tab buttons and a list of focusable buttons with their
 * positions. BuildShop makes the card and the tab areas first, then lets one builder per tab fill
 * its area. Those builders record positions relative to their tab area, and BuildShop converts
 * them to card coordinates afterwards. Presses go back through small callbacks into ShopManager or
 * ShopPanel.
 */
#include "scene/shop_build.h"

#include "core/game_manager.h"
#include "scene/ui_kit.h"
#include "rewards/lock_manager.h"
#include "shop/shop_manager.h"
#include "shop/shop_panel.h"
#include "sound/sound_manager.h"
#include "text/translate.h"

#include <string>

using namespace engine;
namespace u = scene::ui;

namespace scene {

namespace {
using ui::kInk;
using ui::kCream;
using ui::kGold;
using ui::Localize;


// A dark veil with a padlock over a row or a hat; pressing it only says no.
GameObject* LockOverlay(World& w, GameObject* parent, Vec2 size) {
    engine::Image* veil = u::Image(w, "Lock", parent, {0, 0}, size, "", false);
    veil->color = {0.12f, 0.08f, 0.14f, 0.72f};
    // The veil takes the press itself, so the button it covers never gets it. That is why callers
    // add the overlay after the cell's other widgets.
    veil->gameObject().AddComponent<engine::Button>()->onClick = [] {
        if (auto* s = Sound()) s->ErrorSound();
    };
    // Scaled by the height alone: about 53 units on an 88 high upgrade row, about 142 on a 236
    // high hat cell. It ignores raycasts so that a press on the padlock still reaches the veil.
    u::Image(w, "Padlock", &veil->gameObject(), {0, 0}, {size.y * 0.6f, size.y * 0.6f}, "icon_lock")->raycastTarget = false;
    return &veil->gameObject();
}

void BuildUpgradeTab(World& w, GameObject* tab, ShopManager* shop, ShopPanel* control) {
    for (int n = 0; n < shop::kUpgradeRows; ++n) {
        const int col = n / 8, row = n % 8;
        // Columns of eight, filled downwards: n = 10 gives column 1, row 2, so (430, 142). Rows
        // are 840 by 88, which leaves gaps of 20 across and 6 down. A third column would start at
        // x = 1290, outside the 1720 wide tab area.
        const Vec2 at{-430.0f + 860.0f * static_cast<float>(col), 330.0f - 94.0f * static_cast<float>(row)};
        engine::Image* cell = u::Image(w, "UpgradeRow", tab, at, {840, 88}, "ui_panel");
        cell->raycastTarget = false;
        GameObject* c = &cell->gameObject();
        // The index is used as it is, so upgradeList must already hold kUpgradeRows entries.
        auto& l = shop->upgradeList[static_cast<size_t>(n)];
        l.titleText = u::Label(w, "Title", c, {-110, 18}, {560, 40}, 30, "", TextAlign::Left);
        l.explanationText = u::Label(w, "Explanation", c, {-110, -20}, {560, 34}, 23, "", TextAlign::Left,
                                     {0.36f, 0.27f, 0.38f, 1});
        engine::Text* price = nullptr;
        // n is captured by value, so each button buys its own row. The button's label doubles as
        // the price text, shifted right below to make room for the coin.
        engine::Button* buy = u::Button(w, "Buy", c, {310, 0}, {200, 76}, false, [shop, n] { shop->PurchaseUpgrade(n); }, &price);
        price->fontSize = 32;
        price->gameObject().transform().localPosition = {18, 4, 0};
        u::Image(w, "Coin", &buy->gameObject(), {-70, 4}, {40, 40}, "icon_gold")->raycastTarget = false;
        l.currentPriceText = price;
        l.unlockImage = LockOverlay(w, c, {840, 88});
        // The position is the buy button's centre in the tab, (-120, 330) for row 0. Then come the
        // tab index, -1 because the row is not part of the scrolling grid, and the button of the
        // veil that may cover it.
        control->focusables.push_back({buy, at + Vec2{310, 0}, 0, -1, l.unlockImage->GetComponent<engine::Button>()});
    }
}

void BuildHatTab(World& w, GameObject* tab, ShopManager* shop, ShopPanel* control) {
    GameObject* grid = u::Node(w, "HatGrid", tab, {0, -20}, {1720, 750});
    grid->AddComponent<engine::Image>()->color = {0, 0, 0, 0};  // catches drags between the cells
    control->grid = grid;
    // The grid is 750 high, so three rows show at a time. Rows are 240 high, which leaves 10
    // between them.
    control->rowHeight = 250;
    for (int i = 0; i < shop::kHatSets; ++i) {
        // All rows start at the grid's centre; their real places are not set here. gridRows keeps
        // them in set order.
        GameObject* rowObj = u::Node(w, "SetRow", grid, {0, 0}, {1720, 240});
        control->gridRows.push_back(rowObj);
        auto& l = shop->normalHatList[static_cast<size_t>(i)];
        l.root = rowObj;
        // Centre of row i in tab coordinates with the list unscrolled: the grid's centre at -20,
        // plus half its height, minus the rows above. Rows 0, 1 and 2 give 230, -20 and -270; row
        // 3 gives -520, already below the grid's edge at -395. A change to the grid's position,
        // height or row height must be repeated here.
        const float virtualY = -20 + 375 - 250 * (static_cast<float>(i) + 0.5f);
        for (int j = 0; j < 3; ++j) {
            const Vec2 at{-650.0f + 420.0f * static_cast<float>(j), 0};
            engine::Image* cell = u::Image(w, "Hat", rowObj, at, {410, 236}, "ui_panel");
            cell->raycastTarget = false;
            GameObject* c = &cell->gameObject();
            auto jj = static_cast<size_t>(j);
            // The picture's pivot is the brim, so the hat stands in its upper half.
            l.hatImage[jj] = u::Image(w, "Picture", c, {-125, 5}, {150, 150}, "");
            l.hatImage[jj]->raycastTarget = false;
            l.titleText[jj] = u::Label(w, "Title", c, {75, 80}, {240, 40}, 27, "", TextAlign::Left);
            l.explanationText[jj] = u::Label(w, "Explanation", c, {75, 10}, {240, 96}, 21, "", TextAlign::Left,
                                              {0.36f, 0.27f, 0.38f, 1});
            engine::Text* label = nullptr;
            // Starts without a click handler and not interactable; ShopManager reaches it through
            // equippedButton.
            engine::Button* wear = u::Button(w, "Wear", c, {0, -78}, {290, 66}, false, nullptr, &label);
            wear->interactable = false;
            label->fontSize = 30;
            l.equippedButton[jj] = wear;
            l.equippedText[jj] = label;
            l.unlockImage[jj] = LockOverlay(w, c, {410, 236});
            control->focusables.push_back({wear, {at.x, virtualY - 78}, 1, i, l.unlockImage[jj]->GetComponent<engine::Button>()});
        }
        engine::Image* info = u::Image(w, "SetInfo", rowObj, {640, 0}, {420, 236}, "ui_panel");
        info->raycastTarget = false;
        info->color = {0.93f, 0.86f, 0.74f, 1};
        l.setBonusRightText = u::Label(w, "Owned", &info->gameObject(), {0, 40}, {380, 80}, 60, "0/3", TextAlign::Center, kCream);
        l.setBonusRightText->outline = kInk;
        l.setBonusLeftText = u::Label(w, "Bonus", &info->gameObject(), {0, -50}, {380, 50}, 28, "", TextAlign::Center);
    }
}

// The depot's row: its picture, title and explanation from supply.json, and the way into
// the depot's own panel (the countdown, the free box and the promotions).
void BuildDepotTab(World& w, GameObject* tab, const Content& content, ShopManager* shop, ShopPanel* control) {
    engine::Image* cell = u::Image(w, "Depot", tab, {0, 60}, {1100, 420}, "ui_panel");
    cell->raycastTarget = false;
    GameObject* c = &cell->gameObject();
    u::Image(w, "Picture", c, {-380, 20}, {260, 260}, content.supply.sprite)->raycastTarget = false;
    auto& l = shop->iapList[0];
    l.titleText = u::Label(w, "Title", c, {120, 120}, {700, 70}, 52, "", TextAlign::Left);
    l.explanationText = u::Label(w, "Explanation", c, {120, 30}, {700, 60}, 30, "", TextAlign::Left, {0.36f, 0.27f, 0.38f, 1});
    engine::Text* label = nullptr;
    // The panel is looked up by name at the press, so it need not exist when this tab is built.
    // The search includes inactive objects because a closed panel is one.
    engine::Button* open = u::Button(w, "OpenDepot", c, {120, -110}, {440, 120}, false, [&w] {
        if (GameObject* depot = w.FindIncludingInactive("SupplyPanel")) depot->SetActive(true);
    }, &label);
    label->fontSize = 44;
    Localize(label, "Open", "열기", "Deschide", "打开");
    // The button's -110 inside a cell centred at 60 gives -50.
    control->focusables.push_back({open, {120, -50}, 2, -1});
}
} // namespace

// Needs the run controller's shopManager, shopTween and blocking panels already set, since the
// panel pointers are copied here and a panel made later would not be in the list.
void BuildShop(World& w, GameObject* canvas, const Content& content, GameManager* gm, Translate* tr, SceneRefs& refs) {
    ShopManager* shop = gm->shopManager;
    shop->SetTables(content.upgrades, content.hats);
    shop->iapPro[0].title = content.supply.title;
    shop->iapPro[0].explanation = content.supply.explanation;
    shop->wearButtonStateSprite = {"ui_button_wide_normal", "ui_button_wide_equipped"};
    // Sits on the manager's object and not on the panel it controls, so hiding the panel does not
    // disable it.
    auto* control = shop->gameObject().AddComponent<ShopPanel>();
    control->gameManager = gm;
    control->shopManager = shop;
    control->blockingPanels = {gm->settingPanel, gm->quitPanel, gm->resultPanel, gm->unlockPanel, gm->reviewPanel,
                               gm->gameTitlePanel, gm->foundBoxPanel};
    gm->shopPanel = control;
    refs.shopPanel = control;

    // The menu's lab sign becomes the shop's door.
    GameObject* menu = &gm->shopTween->gameObject();
    engine::Text* doorLabel = nullptr;
    engine::Button* door = u::Button(w, "ShopButton", menu, {-600, 300}, {440, 130}, false, [control] { control->Open(); },
                                     &doorLabel);
    doorLabel->SetEnabled(false);
    // The sign's existing text is moved instead of copied, so Translate's pointer still refers to
    // the text that is shown.
    if (tr->labText) {
        tr->labText->transform().SetParent(&door->transform(), false);
        tr->labText->transform().localPosition = {0, 8, 0};
        tr->labText->fontSize = 64;
    }
    refs.shopButton = door;

    // The worn hat on the caged maggot of the menu, and on the maggot itself.
    if (GameObject* jail = w.Find("Jail")) {
        // CheckWiredReferences requires this image at the end of the scene build, so the menu's
        // Jail must exist by now.
        shop->playerHatUIImage = u::Image(w, "WornHat", jail, {45, 37}, {100, 100}, "", false);
        shop->playerHatUIImage->raycastTarget = false;
    }
    if (gm->hatAnimator) shop->playerHatSpriteRenderer = gm->hatAnimator->gameObject().GetComponent<SpriteRenderer>();

    GameObject* card = nullptr;
    GameObject* panel = u::Panel(w, "ShopPanel", canvas, {1780, 1000}, false, &card);
    control->panel = panel;
    auto* tween = panel->AddComponent<Tween>();
    tween->kind = Tween::Kind::Scale;
    tween->isOpen = false;
    tween->duration = 0.3f;
    control->tween = tween;
    control->tabSprite = "ui_button_wide_normal";
    control->currentTabSprite = "ui_button_wide_equipped";

    shop->shopTitleText = u::Label(w, "Title", card, {0, 440}, {900, 90}, 68);
    u::Image(w, "GoldIcon", card, {-800, 440}, {64, 64}, "icon_gold")->raycastTarget = false;
    control->goldText = u::Label(w, "Gold", card, {-590, 440}, {340, 70}, 48, "0", TextAlign::Left, kGold);
    control->goldText->outline = kInk;
    engine::Button* close = u::Button(w, "Close", card, {820, 440}, {100, 100}, true, [control] { control->Close(); },
                                      nullptr, "icon_close");
    refs.shopCloseButton = close;
    // Tab -1 marks a button of the card itself, whose position is already in card coordinates.
    control->focusables.push_back({close, {820, 440}, -1, -1});

    struct TabLabel { const char *eng, *kor, *rom, *chs; };
    // The order is fixed: the index is also the argument of ClickShopTap, the place in shopPanel
    // and the tab number in the focusables.
    const TabLabel tabs[3] = {{"Upgrades", "업그레이드", "Îmbunătăţiri", "升级"},
                              {"Hats", "모자", "Pălării", "帽子"},
                              {"Supply", "보급", "Provizii", "补给"}};
    for (int k = 0; k < 3; ++k) {
        engine::Text* label = nullptr;
        const Vec2 at{-440.0f + 440.0f * static_cast<float>(k), 355};
        engine::Button* b = u::Button(w, "Tab", card, at, {400, 84}, false, [shop, k] { shop->ClickShopTap(k); }, &label);
        label->fontSize = 36;
        Localize(label, tabs[k].eng, tabs[k].kor, tabs[k].rom, tabs[k].chs);
        refs.shopTabButtons[static_cast<size_t>(k)] = b;
        control->tabButtons[static_cast<size_t>(k)] = b;
        control->focusables.push_back({b, at, -1, -1});
        // The three areas share one place, and only the first is created with true. The -70 must
        // match the shift applied to the focusables below.
        shop->shopPanel[static_cast<size_t>(k)] = u::Node(w, "TabPanel", card, {0, -70}, {1720, 800}, k == 0);
    }
    // Runs after the loop that makes the tab areas and before the shift, which happens once: a tab
    // entry added later would sit 70 too high. The depot's button, for example, goes from -50 to
    // -120.
    BuildUpgradeTab(w, shop->shopPanel[0], shop, control);
    BuildHatTab(w, shop->shopPanel[1], shop, control);
    BuildDepotTab(w, shop->shopPanel[2], content, shop, control);
    // Positions of the tab panels' entries are relative to the card's tab area.
    for (auto& f : control->focusables)
        if (f.tab >= 0) f.pos.y -= 70;

    // Added to the card after the tab areas so that it draws above them. Slicing keeps its corners
    // undistorted at any button size, and without raycasts it does not block the button it
    // surrounds.
    engine::Image* focus = u::Image(w, "Focus", card, {0, 0}, {100, 100}, "ui_focus_ring", false);
    focus->type = engine::Image::Type::Sliced;
    focus->sliceBorder = 40;
    focus->raycastTarget = false;
    control->focusFrame = &focus->gameObject();

    // Made last, when the veils are already in the shop's lists; the boxcard manager was set with
    // the run controllers.
    auto* locks = w.CreateObject("LockManager")->AddComponent<LockManager>();
    locks->shopManager = shop;
    locks->boxcardManager = gm->boxcardManager;
}

} // namespace scene
