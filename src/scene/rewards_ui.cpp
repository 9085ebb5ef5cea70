/*
 * Builds the screens for the reward boxes, the supply depot and the tutorial, and ties them to the
 * managers that run them. BuildRewards is the way in: it links the managers to their tables and to
 * one another, then builds each group of panels on a canvas of its own. The builders store the
 * widgets in the managers' fields and give the buttons lambdas that call back into the managers,
 * so after building, control passes from a tap to a manager and from there to the widgets. Those
 * lambdas hold plain pointers, so managers and panels must live as long as the buttons.
 */
#include "scene/rewards_ui.h"

#include "core/game_manager.h"
#include "rewards/boxcard_manager.h"
#include "rewards/tutorial_manager.h"
#include "scene/prefabs.h"
#include "scene/ui_kit.h"
#include "rewards/iap_manager.h"
#include "shop/shop_manager.h"
#include "text/translate.h"

#include <string>

using namespace engine;
namespace u = scene::ui;

namespace scene {

namespace {
using ui::kInk;
using ui::kCream;
using ui::kGold;
using ui::kPurple;
using ui::Localize;

// Overload for texts that come from content; the one from ui takes the four languages as separate
// strings. Call it once per label, since each call adds another LocalizedText.
void Localize(Text* t, const content::Text& text) {
    auto* l = t->gameObject().AddComponent<LocalizedText>();
    l->eng = text.eng;
    l->kor = text.kor;
    l->rom = text.rom;
    l->chs = text.chs;
}


GameObject* LayerCanvas(World& w, const char* name, int order) {
    GameObject* c = w.CreateObject(name);
    c->AddComponent<engine::Canvas>()->sortingOrder = order;
    c->AddComponent<UIRect>()->size = {kCanvasWidth, kCanvasHeight};
    return c;
}

// A real-time animation that plays when the object is shown: grow from `from` with an
// overshoot, then settle; with `pulse` it then breathes gently.
void AddPop(GameObject* o, float from, float length, bool pulse) {
    auto* a = o->AddComponent<Animator>();
    // Keeps the animation running while game time is slowed or stopped.
    a->unscaledTime = true;
    // With `from` 0.3 and a length of 0.45 s, the scale goes from 0.3 to 1.12 at 0.27 s and back
    // to 1 at 0.45 s.
    std::vector<AnimKey> grow{{0, from}, {length * 0.6f, 1.12f}, {length, 1}};
    a->clips.push_back(AnimClip{"Pop", length, false, {},
                                {{AnimTrack::Property::ScaleX, grow}, {AnimTrack::Property::ScaleY, grow}}, {},
                                "Idle"});
    // Both lists begin and end on the same value so that the loop has no jump. Without `pulse` a
    // single key holds the scale at 1 and the tilt at 0.
    std::vector<AnimKey> breathe = pulse ? std::vector<AnimKey>{{0, 1}, {0.5f, 1.06f}, {1, 1}} : std::vector<AnimKey>{{0, 1}};
    std::vector<AnimKey> tilt = pulse ? std::vector<AnimKey>{{0, 0}, {0.25f, 4}, {0.75f, -4}, {1, 0}} : std::vector<AnimKey>{{0, 0}};
    a->clips.push_back(AnimClip{"Idle", 1, true, {},
                                {{AnimTrack::Property::ScaleX, breathe},
                                 {AnimTrack::Property::ScaleY, breathe},
                                 {AnimTrack::Property::Rotation, tilt}},
                                {},
                                ""});
    // Pop plays first and does not loop; it names Idle as the clip to follow it, so the two names
    // must stay in step.
    a->entry = "Pop";
}

// --- The box and its cards ----------------------------------------------------------------

void BuildBoxPanels(World& w, GameObject* canvas, const Content& content, BoxcardManager* bm) {
    // Panel writes the new panel's card here, and the second Panel call below overwrites it.
    // Widgets of the closed box must therefore be added before that call, and those of the four
    // cards after it.
    GameObject* card = nullptr;

    // The closed box: the whole box is its button.
    bm->showBoxPanel = u::Panel(w, "ShowBoxPanel", canvas, {900, 760}, false, &card);
    Text* title = u::Label(w, "Title", card, {0, 280}, {800, 100}, 72, "", TextAlign::Center, kPurple);
    Localize(title, "You got a box!", "상자를 얻었어!", "Ai primit o cutie!", "你得到了一个宝箱！");
    GameObject* boxGB = &u::Image(w, "Box", card, {0, 10}, {400, 400}, content.boxcards.closedBox)->gameObject();
    AddPop(boxGB, 0.3f, 0.45f, true);
    auto* open = boxGB->AddComponent<engine::Button>();
    open->onClick = [bm] { bm->ShuffleCard(); };
    Text* tap = u::Label(w, "Tap", card, {0, -290}, {800, 80}, 50, "", TextAlign::Center, kInk);
    Localize(tap, "Tap to open!", "눌러서 열기!", "Atinge ca să deschizi!", "点击打开！");

    // Four face-down cards in a row, and the close button under them.
    bm->boxcardPanel = u::Panel(w, "BoxcardPanel", canvas, {1640, 860}, false, &card);
    Text* pick = u::Label(w, "Title", card, {0, 350}, {1400, 90}, 64, "", TextAlign::Center, kPurple);
    Localize(pick, "Turn over every card!", "모든 카드를 뒤집어!", "Întoarce toate cărțile!", "翻开所有卡牌！");
    for (int i = 0; i < 4; ++i) {
        BoxcardManager::BoxcardList& slot = bm->boxcardList[static_cast<size_t>(i)];
        // Gives -570, -190, 190 and 570: a row centred on the panel, with gaps of 50 between cards
        // 330 wide.
        const float x = -570 + 380.0f * static_cast<float>(i);
        slot.cardBGImage = u::Image(w, "Boxcard", card, {x, 20}, {330, 462}, content.boxcards.cardBG[0]);
        slot.boxCard = &slot.cardBGImage->gameObject();
        slot.cardButton = slot.boxCard->AddComponent<engine::Button>();
        // `i` is captured by value, so each card reports its own index, the same one its slot has
        // in boxcardList.
        slot.cardButton->onClick = [bm, i] { bm->ClickVeiledBoxcard(i); };
        slot.cardItemImage = u::Image(w, "Prize", slot.boxCard, {0, 60}, {220, 220}, "", false);
        // The prize lies on top of the card's button; without this it would catch the tap meant
        // for the card.
        slot.cardItemImage->raycastTarget = false;
        AddPop(&slot.cardItemImage->gameObject(), 0.4f, 0.35f, false);
        // The name and the gold amount take the same place on the card, each under its own node,
        // so the manager can show either one without the other.
        slot.nameTextGB = u::Node(w, "Name", slot.boxCard, {0, -140}, {300, 80}, false);
        slot.nameText = u::Label(w, "NameText", slot.nameTextGB, {0, 0}, {300, 80}, 36, "", TextAlign::Center, kInk);
        slot.goldTextGB = u::Node(w, "Gold", slot.boxCard, {0, -140}, {300, 80}, false);
        u::Image(w, "GoldIcon", slot.goldTextGB, {-90, 0}, {64, 64}, "icon_gold")->raycastTarget = false;
        slot.goldText = u::Label(w, "GoldText", slot.goldTextGB, {40, 0}, {200, 80}, 50, "", TextAlign::Left, kGold);
        slot.goldText->outline = kInk;
    }
    bm->closeButton = u::Button(w, "Close", card, {0, -340}, {300, 110}, false, [bm] { bm->CloseBoxcardPanel(); },
                                nullptr, "icon_close");
}

// --- The supply depot ---------------------------------------------------------------------

void BuildSupplyDepot(World& w, GameObject* canvas, const Content& content, IAPManager* iap) {
    const auto& supply = content.supply;
    GameObject* card = nullptr;
    GameObject* panel = u::Panel(w, "SupplyPanel", canvas, {1500, 860}, false, &card);
    Text* title = u::Label(w, "Title", card, {0, 350}, {1200, 100}, 76, "", TextAlign::Center, kPurple);
    Localize(title, supply.title);
    u::Image(w, "Depot", card, {-420, 110}, {340, 340}, supply.sprite)->raycastTarget = false;
    Text* explain = u::Label(w, "Explanation", card, {200, 200}, {800, 90}, 44, "", TextAlign::Center, kInk);
    Localize(explain, supply.explanation);
    Text* status = nullptr;
    // The button's label comes back through `status`. It gets no LocalizedText, unlike the labels
    // around it, because it is handed to the IAPManager as its status text.
    iap->supplyAdsButton = u::Button(w, "TakeBox", card, {200, 60}, {440, 140}, false, [iap] { iap->SeeSupplyAds(); },
                                     &status, "");
    status->fontSize = 60;
    iap->statusText = status;

    Text* more = u::Label(w, "MoreGames", card, {0, -110}, {1300, 70}, 42, "", TextAlign::Center, kInk);
    Localize(more, "More games: a free box for each!", "다른 게임: 각각 무료 상자!", "Mai multe jocuri: o cutie gratuită pentru fiecare!",
             "更多游戏：每个送一个宝箱！");
    for (int i = 0; i < 5; ++i) {
        const auto& promo = supply.promotions[static_cast<size_t>(i)];
        // Runs from -560 to 560 in steps of 280, which leaves 40 between buttons 240 wide. The
        // content must supply five promotions.
        const float x = -560 + 280.0f * static_cast<float>(i);
        engine::Button* b = u::Button(w, "Promotion", card, {x, -240}, {240, 170}, false, [iap, i] { iap->ClickInhouseButton(i); },
                                      nullptr, promo.sprite);
        // A child of the button, so it is hidden along with it. At -110 its centre lies below the
        // button's lower edge, which is 85 from the middle.
        Text* name = u::Label(w, "Name", &b->gameObject(), {0, -110}, {260, 50}, 32, "", TextAlign::Center, kInk);
        Localize(name, promo.name);
        // Stored under the index that the click passes to ClickInhouseButton, so the manager can
        // match a tap to its button.
        iap->inhouseInstallButtonGB[static_cast<size_t>(i)] = &b->gameObject();
    }
    u::Button(w, "Close", card, {640, 350}, {120, 120}, true, [panel] { panel->SetActive(false); }, nullptr, "icon_close");

    // The menu's way in: the depot's picture, with the countdown's state on it.
    if (GameObject* menu = w.Find("Menu")) {
        // Reached only when the Menu object exists by now. Without it the depot is still built,
        // but nothing here opens it.
        engine::Button* open = u::Button(w, "SupplyButton", menu, {620, -300}, {300, 130}, false,
                                         [panel] { panel->SetActive(true); }, nullptr, supply.sprite);
        (void)open;
    }
}

// --- The tutorial -------------------------------------------------------------------------

void BuildTutorial(World& w, GameObject* canvas, const Content& content, GameManager* gm, SceneRefs& refs,
                   TutorialManager* tm) {
    // One row per step: the manager's method to call on a tap, and the words on the button.
    struct StepButton {
        void (TutorialManager::*onClick)();
        content::Text label;
    };
    const content::Text ok{"OK!", "알겠어!", "Bine!", "好的！"};
    const content::Text next{"Next", "다음", "Înainte", "下一步"};
    // Rows are matched to steps by position. If kTutorialSteps grows without a new row here, the
    // code still compiles, but the added step has a null method that its button would call.
    const StepButton buttons[rewards::kTutorialSteps] = {
        {&TutorialManager::TutorialButton_0, next},
        {&TutorialManager::TutorialButton_1, ok},
        {&TutorialManager::TutorialButton_2, ok},
        {&TutorialManager::TutorialButton_3, {"Puff!", "퍼프!", "Puf!", "冲刺！"}},
        {&TutorialManager::Tutorial_4_Boxcard0_ButtonClick, ok},
        {&TutorialManager::Tutorial_5_Boxcard1_ButtonClick, ok},
        {&TutorialManager::TutorialButton_6, next},
        {&TutorialManager::TutorialButton_7, next},
        {&TutorialManager::TutorialButton_8, ok},
    };
    for (int i = 0; i < rewards::kTutorialSteps; ++i) {
        const auto& step = content.tutorial.steps[static_cast<size_t>(i)];
        TutorialManager::TutorialList& slot = tm->tutorialList[static_cast<size_t>(i)];
        GameObject* card = nullptr;
        // Steps 1 to 3 are shown during the run; the other positions below depend on this
        // numbering too.
        const bool inRun = i >= 1 && i <= 3;
        // During the run the panels sit high, so the maggot and what comes stay in view.
        slot.tutorialGB = u::Panel(w, "TutorialPanel", canvas, {1240, 460}, false, &card);
        if (inRun) card->transform().localPosition = {0, 230, 0};
        // The two boxcard steps sit low instead: 460 high around -180, the card reaches from -410
        // to 50, so the upper part of the box's cards on the canvas beneath stays visible.
        if (i == 4 || i == 5) card->transform().localPosition = {0, -180, 0};
        AddPop(card, 0.6f, 0.3f, false);
        GameObject* pic = &u::Image(w, "Picture", card, {-450, 20}, {260, 260}, step.picture)->gameObject();
        pic->GetComponent<engine::Image>()->raycastTarget = false;
        AddPop(pic, 0.5f, 0.5f, true);
        slot.explanationText = u::Label(w, "Explanation", card, {140, 70}, {900, 260}, 42, "", TextAlign::Center, kInk);
        const StepButton& sb = buttons[i];
        Text* label = nullptr;
        // The method pointer is copied into the lambda, because the `buttons` table is local and
        // gone by the time of a tap.
        slot.button = u::Button(w, "Button", card, {140, -150}, {340, 110}, false, [tm, f = sb.onClick] { (tm->*f)(); }, &label);
        Localize(label, sb.label);
        if (i == 4 || i == 5) {
            // Left without a LocalizedText: the label goes to the manager as boxcard0Text for step
            // 4 or boxcard1Text for step 5.
            Text* won = u::Label(w, "Won", card, {140, -50}, {900, 60}, 46, "", TextAlign::Center, kPurple);
            (i == 4 ? tm->boxcard0Text : tm->boxcard1Text) = won;
        }
        if (i == 0) {
            // The tutorial's own start button starts the run as the menu's does.
            Text* startLabel = nullptr;
            // Lies exactly over step 0's ordinary button, with the same place and size, so only
            // one of the two should be showing. It is created without a handler, which is set
            // below.
            engine::Button* start = u::Button(w, "TutorialStart", card, {140, -150}, {340, 110}, false, nullptr, &startLabel);
            start->gameObject().SetActive(false);
            Localize(startLabel, "Start!", "시작!", "Start!", "开始！");
            // The pointer is taken now, so refs.startButton must be set before BuildRewards runs.
            // Its onClick is looked up at the tap, so a handler attached to the menu button later
            // is still used.
            engine::Button* menuStart = refs.startButton;
            start->onClick = [tm, menuStart, gm] {
                // While this holds, the tap does nothing at all: neither the run nor the tutorial
                // moves on.
                if (gm->cantOpenSetting()) return;
                // The run is started before the tutorial is told. With no menu button or handler,
                // the tutorial step still goes ahead without starting a run.
                if (menuStart && menuStart->onClick) menuStart->onClick();
                tm->TutorialStartButton_0();
            };
            tm->tutorialStartButton = &start->gameObject();
        }
    }
}
} // namespace

// Call this once the scene has its game manager, with shopManager already set, and the
// BoxcardManager and TutorialManager objects: the results are used without a null check, and the
// shop pointer is copied here, so a later change to it would not reach these managers. The
// IAPManager is the one manager created here.
void BuildRewards(World& w, const Content& content, SceneRefs& refs) {
    GameManager* gm = refs.gameManager;
    auto* bm = w.Find("BoxcardManager")->GetComponent<BoxcardManager>();
    auto* tm = w.Find("TutorialManager")->GetComponent<TutorialManager>();
    auto* iap = w.CreateObject("IAPManager")->AddComponent<IAPManager>();
    ShopManager* shop = gm->shopManager;

    bm->table = content.boxcards;
    bm->shopManager = shop;
    bm->tutorialManager = tm;
    tm->table = content.tutorial;
    tm->shopManager = shop;
    // The tutorial and the box manager point at each other, so both have to exist before either is
    // wired.
    tm->boxcardManager = bm;
    tm->box = BoxPrefab(content.pickups.box);
    iap->table = content.supply;
    iap->shopManager = shop;
    iap->boxcardManager = bm;

    // Above the run's interface: the depot, then the boxes, then the tutorial; the title of
    // the first start stays above them all.
    BuildSupplyDepot(w, LayerCanvas(w, "SupplyCanvas", 10), content, iap);
    // The canvas orders 10 to 13 decide what covers what. The tutorial has to stay above the
    // boxes, since steps 4 and 5 explain cards that are on screen at the same time.
    BuildBoxPanels(w, LayerCanvas(w, "BoxCanvas", 11), content, bm);
    BuildTutorial(w, LayerCanvas(w, "TutorialCanvas", 12), content, gm, refs, tm);
    // The title panel was built elsewhere and is only moved. Passing false keeps its local
    // placement, so it takes the same layout on the new canvas; with no title panel, that canvas
    // is not created.
    if (gm->gameTitlePanel) gm->gameTitlePanel->transform().SetParent(&LayerCanvas(w, "TitleCanvas", 13)->transform(), false);
}

} // namespace scene
