/*
 * Builds the menu, the run's HUD, the panels and the focus ring, and stores pointers to their
 * parts in GameManager, Translate, StartAnimation, SettingsPage and SceneRefs, through which they
 * are driven later. BuildInterface sets the order: the Translate object comes first because the
 * builders write label pointers into it, and BuildFocus comes last because it reads buttons and
 * the shop panel from SceneRefs. Most handlers are lambdas holding a raw GameManager or
 * SettingsPage pointer, so those objects must live as long as the buttons do.
 */
#include "scene/ui_build.h"

#include "core/game_manager.h"
#include "core/settings_page.h"
#include "core/start_animation.h"
#include "data/gpgs_manager.h"
#include "scene/feedback_build.h"
#include "scene/shop_build.h"
#include "scene/ui_kit.h"
#include "shop/shop_panel.h"
#include "sound/sound_manager.h"
#include "text/translate.h"

#include <tuple>

using namespace engine;
namespace u = scene::ui;

namespace scene {

namespace {
using ui::kInk;
using ui::kCream;
using ui::kGold;
using ui::Localize;
// A new gate celebrated: four kinds of paper strips shot up from the top middle of the view,
// fluttering down over the result screen. The result screen holds game time, so they fly
// in real time.
GameObject* ConfettiBurst(World& w) {
    GameObject* confetti = w.CreateObject("Confetti", nullptr, false);
    confetti->transform().localPosition = {0, 4.6f, 0};
    for (int k = 0; k < 4; ++k) {
        GameObject* strip = w.CreateObject("Strips", &confetti->transform());
        auto* p = strip->AddComponent<ParticleSystem>();
        p->sprite = "particle_confetti_" + std::to_string(k);
        // Each of the four systems throws 18 strips, 72 in one burst.
        p->burstCount = 18;
        p->direction = 90;
        p->spreadDegrees = 140;
        p->speedMin = 3;
        p->speedMax = 8;
        p->sizeMin = 0.16f;
        p->sizeMax = 0.3f;
        // With this pull a strip shot straight up at the top speed of 8 stops rising after about
        // 1.8 s (8 / 4.5), close to the shortest life; one at speed 3 turns after about 0.7 s.
        p->gravity = {0, -4.5f};
        p->lifeMin = 1.8f;
        p->lifeMax = 2.8f;
        p->sortingOrder = 3100;
        // Above the result panel and its dim, below the box and tutorial canvases.
        p->uiLayer = true;
        p->uiCanvasOrder = 0;
        p->unscaledTime = true;
        // Enabling the object is what fires the burst, so no separate play call is needed.
        p->playOnEnable = true;
    }
    return confetti;
}
} // namespace

namespace {

// Shared setup for the sliding and fading parts. open tells the tween which state the object
// starts in: the jail and the menu pass true, the two HUD groups false. The 0.3 s length is only a
// starting value that a caller may replace through the returned pointer, as BuildJail does.
Tween* AddTween(GameObject* o, Tween::Kind kind, bool open, float distance = 300) {
    auto* t = o->AddComponent<Tween>();
    t->kind = kind;
    t->isOpen = open;
    t->distance = distance;
    t->duration = 0.3f;
    return t;
}

// The cage the maggot waits in on the menu, where the run's maggot then appears; it fades
// away as the start animation frees the maggot.
void BuildJail(World& w, GameObject* canvas, const Content& content, StartAnimation* start) {
    // cameraSize is half the height of the view: at the default 5 the view is 10 world units tall,
    // so one unit is a tenth of the canvas height.
    const float ppu = kCanvasHeight / (2 * content.run.cameraSize);  // canvas units per world unit
    // The conversion only scales and adds no offset, so the cage meets the run's maggot as long as
    // the canvas centre lies over the world's origin.
    Vec2 at{content.run.player.startPosition.x * ppu, content.run.player.startPosition.y * ppu};
    GameObject* jail = u::Node(w, "Jail", canvas, at, {300, 260});
    start->jailTween = AddTween(jail, Tween::Kind::Fade, true);
    start->jailTween->duration = 0.35f;
    // Draws one ink bar with a narrow highlight left of its middle. The highlight is a child, so
    // its place is relative to the bar: a bar 16 wide and 236 tall gets a shine 4 wide and 228
    // tall, set 2.88 to the left. Neither picture takes raycasts, so the cage never catches a
    // press.
    auto bar = [&](const char* name, Vec2 pos, Vec2 size) {
        engine::Image* b = u::Image(w, name, jail, pos, size, "");
        b->color = kInk;
        b->raycastTarget = false;
        engine::Image* shine = u::Image(w, "Shine", &b->gameObject(), {-size.x * 0.18f, 0}, {size.x * 0.25f, size.y - 8}, "");
        shine->color = {0.6f, 0.62f, 0.68f, 1};
        shine->raycastTarget = false;
    };
    engine::Image* back = u::Image(w, "Back", jail, {0, 0}, {290, 240}, "");
    back->color = {0.17f, 0.11f, 0.18f, 0.35f};
    back->raycastTarget = false;
    // Sized in world units times ppu, so the waiting maggot keeps its scale against the run's view
    // when cameraSize changes.
    for (const char* part : {"maggot_body_0", "maggot_face_idle"})
        u::Image(w, "Maggot", jail, {0, -8}, {1.8f * ppu, 1.2f * ppu}, part)->raycastTarget = false;
    // Six uprights centred from -125 to 125 in steps of 50; at 16 wide they leave gaps of 34.
    for (int i = 0; i < 6; ++i) bar("Bar", {-125 + 50.0f * static_cast<float>(i), 0}, {16, 236});
    // The uprights end at 118 above and below the middle, inside the crossbars, which cover 109 to
    // 131, so no gap shows at the joints.
    bar("Top", {0, 120}, {300, 22});
    bar("Bottom", {0, -120}, {300, 22});
}

void BuildHud(World& w, GameObject* canvas, GameManager* gm, StartAnimation* start, SceneRefs& refs) {
    // Health and experience, top left; they slide in with the start animation.
    GameObject* health = u::Node(w, "HealthHud", canvas, {-560, 455}, {720, 160}, false);
    // The bars, icons and text below are children of this node, so a single tween moves them
    // together.
    start->healthTween = AddTween(health, Tween::Kind::SlideUp, false, -300);
    u::Image(w, "Frame", health, {30, 18}, {640, 64}, "ui_bar_frame");
    gm->healthBar = u::Image(w, "Fill", health, {30, 18}, {612, 40}, "ui_bar_fill_health");
    // A filled image shows a fraction of its sprite, so health changes go through fillAmount and
    // the size stays fixed. At 612 by 40 inside a frame of 640 by 64, it leaves a rim of 14 at the
    // sides and 12 above and below.
    gm->healthBar->type = Image::Type::Filled;
    u::Image(w, "Heart", health, {-300, 18}, {84, 84}, "icon_health");
    gm->healthText = u::Label(w, "HealthText", health, {30, 20}, {600, 48}, 34, "0/0", TextAlign::Center, kCream);
    gm->healthText->outline = kInk;
    u::Image(w, "ExpFrame", health, {30, -42}, {640, 36}, "ui_bar_frame");
    gm->expBar = u::Image(w, "ExpFill", health, {30, -42}, {616, 20}, "ui_bar_fill_exp");
    gm->expBar->type = Image::Type::Filled;
    gm->expBar->fillAmount = 0;
    u::Image(w, "ExpIcon", health, {-300, -42}, {56, 56}, "icon_exp");

    // Gold and distance, top right, always shown.
    GameObject* stats = u::Node(w, "Stats", canvas, {600, 455}, {520, 160});
    u::Image(w, "GoldIcon", stats, {-170, 30}, {72, 72}, "icon_gold");
    gm->goldText = u::Label(w, "GoldText", stats, {40, 30}, {340, 64}, 46, "0", TextAlign::Left, kGold);
    gm->goldText->outline = kInk;
    u::Image(w, "DistanceIcon", stats, {-170, -42}, {64, 64}, "icon_distance");
    gm->distanceText = u::Label(w, "DistanceText", stats, {40, -42}, {340, 60}, 42, "0m", TextAlign::Left, kCream);
    gm->distanceText->outline = kInk;

    // Puff button, bottom right, with its charge gauge and count.
    GameObject* puffHud = u::Node(w, "PuffHud", canvas, {760, -380}, {260, 260}, false);
    start->puffTween = AddTween(puffHud, Tween::Kind::SlideLeft, false, -400);
    u::Image(w, "GaugeBg", puffHud, {0, 0}, {236, 236}, "ui_gauge_puff_bg");
    gm->puffGuageImage = u::Image(w, "Gauge", puffHud, {0, 0}, {236, 236}, "ui_gauge_puff_fill");
    // Fills around the circle instead of along a line. The gauge is 236 across and the button on
    // top of it 180, so the charge is seen as a ring 28 wide.
    gm->puffGuageImage->type = Image::Type::Filled;
    gm->puffGuageImage->fillMethod = Image::FillMethod::Radial360;
    gm->puffGuageImage->fillAmount = 0;
    // Also kept in refs because BuildFocus has to leave this button out of the focus during a run.
    refs.puffButton = u::Button(w, "PuffButton", puffHud, {0, 0}, {180, 180}, true, [gm] { gm->ClickPuffButton(); },
                                nullptr, "icon_puff");
    gm->puffNumberText = u::Label(w, "PuffNumber", puffHud, {78, -78}, {80, 70}, 54, "0", TextAlign::Center, kCream);
    gm->puffNumberText->outline = kInk;

    // Consumable items in use this run, under the health bar.
    for (int i = 0; i < 5; ++i) {
        std::string icon = "icon_item_" + std::to_string(i);
        // Five icons from x = -820 to -460, 90 apart and 78 wide, so 12 stays free between them.
        // The index i picks both the sprite and the slot in consumableItemImage, and the two must
        // keep the same order.
        GameObject* o = &u::Image(w, "ItemInUse", canvas, {-820 + 90.0f * static_cast<float>(i), 330}, {78, 78}, icon, false)
                             ->gameObject();
        auto* a = o->AddComponent<Animator>();
        // Runs on real time, so the animation goes on while the game's time scale is zero.
        a->unscaledTime = true;
        a->clips.push_back(AnimClip{"Idle", 1, true, {}, {}, {}, ""});
        // The icon swells to 1.6 times its size at 0.3 and is back to 1 at the end of the clip, so
        // handing over to Idle causes no jump in scale.
        a->clips.push_back(AnimClip{"Use", 1, false,
                                    {},
                                    {{AnimTrack::Property::ScaleX, {{0, 1}, {0.3f, 1.6f}, {1, 1}}},
                                     {AnimTrack::Property::ScaleY, {{0, 1}, {0.3f, 1.6f}, {1, 1}}}},
                                    {},
                                    "Idle"});
        a->transitions.push_back({"", "Use", "use", "", true});
        gm->consumableItemImage[static_cast<size_t>(i)] = o;
    }
    BuildFeedbackHud(w, canvas, gm, refs);
}

void BuildMenu(World& w, GameObject* canvas, const Content& content, GameManager* gm, Translate* tr, SceneRefs& refs) {
    GameObject* menu = u::Node(w, "Menu", canvas, {0, 0}, {kCanvasWidth, kCanvasHeight});
    // The tween sits on the menu's root, so the start and rank buttons, the title label and the
    // item counts fade together.
    gm->shopTween = AddTween(menu, Tween::Kind::Fade, true);
    // Copied out as a plain number because the start handler below keeps it; the handler then does
    // not depend on content living on after the build.
    const float animAfter = content.run.startSequence.gameStartAnimationAfter;
    // The whole lower screen is the start button, as a phone game has it.
    engine::Button* start = u::Button(w, "StartButton", menu, {0, -300}, {900, 150}, false, nullptr, &tr->tapToStartText);
    // A press is dropped while cantOpenSetting holds. Otherwise the click is handled at once and
    // the animation follows after the delay, 0.2 s by default. Invoke finds its target by this
    // string, so renaming the method means changing the string as well.
    start->onClick = [gm, animAfter] {
        if (gm->cantOpenSetting()) return;
        gm->ClickGameStartButton();
        gm->Invoke("GameStartAnimationActivate", animAfter);
    };
    refs.startButton = start;
    gm->rankButton = &u::Button(w, "RankButton", menu, {-620, -300}, {300, 120}, false, [gm] { gm->PostRank(); },
                                &tr->rankText)->gameObject();
    // Parented to the canvas and not to the menu, so it does not fade with the menu and can serve
    // as the pause button during a run.
    refs.settingButton = u::Button(w, "SettingButton", canvas, {880, 480}, {100, 100}, true,
                                   [gm] { gm->ClickSettingButton(); }, nullptr, "icon_settings");
    tr->labText = u::Label(w, "Lab", menu, {-600, 300}, {500, 110}, 84, "", TextAlign::Center, kCream);
    tr->labText->outline = kInk;
    // Held consumable items, shown in the menu.
    gm->consumableItemTextSet = u::Node(w, "ItemCounts", menu, {0, -440}, {700, 100});
    // Places five icon and count pairs 140 apart, centred on the node. For i = 0, x is -280, which
    // puts the icon at -305 and its count at -245; for i = 4, x is 280.
    for (int i = 0; i < 5; ++i) {
        float x = -280 + 140.0f * static_cast<float>(i);
        u::Image(w, "Item", gm->consumableItemTextSet, {x - 25, 0}, {70, 70}, "icon_item_" + std::to_string(i));
        gm->consumableItemText[static_cast<size_t>(i)] =
            u::Label(w, "Count", gm->consumableItemTextSet, {x + 35, -10}, {60, 50}, 36, "0", TextAlign::Left, kCream);
        gm->consumableItemText[static_cast<size_t>(i)]->outline = kInk;
    }
}

namespace {


// Volume, shake, flash, HUD text, speed and the rise control; the first page's "More" button
// leads here and "Back" returns. "Controls" leads on to the third page: the language,
// fullscreen and the rebinding rows. Resume and give up stay below every page.
void BuildSettingsSecondPage(World& w, GameObject* card, GameObject* first, GameManager* gm, SceneRefs& refs,
                             SettingsKeeper* keeper) {
    // Both new pages are siblings of the first page under the card, so hiding one does not hide
    // another. ShowPage counts from zero: 0 is the first page, 1 the second and 2 the third.
    GameObject* second = u::Node(w, "SecondPage", card, {0, 0}, {900, 800}, false);
    GameObject* third = u::Node(w, "ThirdPage", card, {0, 0}, {900, 800}, false);
    // The component sits on the card, not on a page, so it stays active whichever page is shown.
    auto* page = card->AddComponent<SettingsPage>();
    page->gameManager = gm;
    page->keeper = keeper;
    page->firstPage = first;
    page->secondPage = second;
    page->thirdPage = third;
    refs.settingsPage = page;

    Text* more = nullptr;
    // u::Button writes the caption's pointer into more, which has to happen before the font size
    // and the words are set below.
    refs.settingsMoreButton = u::Button(w, "More", first, {0, -90}, {420, 80}, false, [page] { page->ShowPage(1); }, &more);
    more->fontSize = 36;
    // The words go in the order English, Korean, Romanian, Chinese, here and in the word lists
    // given to volumeRow.
    Localize(more, "More settings", "더 많은 설정", "Mai multe setări", "更多设置");
    Text* back = nullptr;
    refs.settingsBackButton = u::Button(w, "Back", second, {-340, 310}, {170, 80}, false, [page] { page->ShowPage(0); }, &back);
    back->fontSize = 34;
    Localize(back, "Back", "뒤로", "Înapoi", "返回");
    Text* controls = nullptr;
    refs.settingsControlsButton = u::Button(w, "Controls", second, {320, 310}, {210, 80}, false,
                                            [page] { page->ShowPage(2); }, &controls);
    controls->fontSize = 30;
    Localize(controls, "Controls", "조작", "Comenzi", "操作");
    Text* back2 = nullptr;
    refs.settingsControlsBackButton = u::Button(w, "Back", third, {-340, 310}, {170, 80}, false,
                                                [page] { page->ShowPage(1); }, &back2);
    back2->fontSize = 34;
    Localize(back2, "Back", "뒤로", "Înapoi", "返回");

    // A volume row: icon, name, "-", the bar, "+", the figure.
    auto volumeRow = [&](const char* name, float y, const char* icon, Image*& bar, Text*& value, auto step,
                         engine::Button*& minusOut, engine::Button*& plusOut, std::array<const char*, 4> words) {
        GameObject* row = u::Node(w, name, second, {0, y}, {830, 80});  // the focus ring stays inside the card
        // The row is the slider the keys and pads move: left and right step it, so its - and
        // + (for a pointer) need no focus of their own.
        row->AddComponent<engine::Button>();
        // The same step function serves the focus keys and the two pointer buttons, so both ways
        // of changing the volume act alike.
        row->AddComponent<FocusHint>()->step = step;
        u::Image(w, "Icon", row, {-390, 0}, {64, 64}, icon);
        Text* label = u::Label(w, "Name", row, {-250, 0}, {200, 60}, 34, "", TextAlign::Left);
        Localize(label, words[0], words[1], words[2], words[3]);
        Text* minus = nullptr;
        Text* plus = nullptr;
        // step is copied into the handler, since the parameter itself is gone when volumeRow
        // returns. It receives -1 here and 1 from the plus button.
        minusOut = u::Button(w, "Minus", row, {-110, 0}, {76, 76}, true, [step] { step(-1); }, &minus);
        minus->text = "-";
        minus->fontSize = 48;
        u::Image(w, "Frame", row, {70, 0}, {260, 44}, "ui_bar_frame");
        // bar is a reference to the page's own field, so this assignment is what gives
        // SettingsPage the image to fill; value works the same way at the end of the row.
        bar = u::Image(w, "Fill", row, {70, 0}, {244, 26}, "ui_bar_fill_exp");
        bar->type = Image::Type::Filled;
        plusOut = u::Button(w, "Plus", row, {250, 0}, {76, 76}, true, [step] { step(1); }, &plus);
        plus->text = "+";
        plus->fontSize = 48;
        minusOut->gameObject().AddComponent<FocusHint>()->skip = true;
        plusOut->gameObject().AddComponent<FocusHint>()->skip = true;
        value = u::Label(w, "Value", row, {370, 0}, {120, 60}, 34, "", TextAlign::Right);
    };
    // The two rows are 80 tall and their centres lie 80 apart, so they touch without overlapping;
    // moving one alone would make them collide or leave a gap.
    volumeRow("MusicVolume", 220, "icon_music_on", page->musicBar, page->musicValue,
              [page](int s) { page->StepMusic(s); }, refs.musicDownButton, refs.musicUpButton,
              {"Music", "음악", "Muzică", "音乐"});
    volumeRow("EffectsVolume", 140, "icon_sound_on", page->effectsBar, page->effectsValue,
              [page](int s) { page->StepEffects(s); }, refs.effectsDownButton, refs.effectsUpButton,
              {"Effects", "효과음", "Efecte", "音效"});
    // Each switch says its state in words, so no one has to guess what a picture means.
    auto row = [&](GameObject* on, const char* name, Vec2 at, float width, auto click, Text*& text) {
        // The button is created without words. Its caption pointer goes through the reference into
        // a field of SettingsPage, which can then rewrite the text when the setting changes. The
        // argument on chooses the page the row belongs to.
        engine::Button* b = u::Button(w, name, on, at, {width, 72}, false, click, &text);
        // Half rows carry the longest words of the Romanian texts.
        text->fontSize = width < 500 ? 28 : 30;
        return b;
    };
    // Half rows are 426 wide and centred 217 to either side: the left one covers -430 to -4, the
    // right one 4 to 430. That leaves a gap of 8 and lines their outer edges up with the full rows
    // of 860.
    refs.shakeButton = row(second, "Shake", {-217, 58}, 426, [page] { page->ToggleScreenShake(); }, page->shakeText);
    refs.flashButton = row(second, "Flash", {217, 58}, 426, [page] { page->ToggleReducedFlash(); }, page->flashText);
    refs.largeTextButton = row(second, "LargeText", {-217, -22}, 426, [page] { page->ToggleLargeHudText(); },
                               page->largeTextText);
    refs.gameSpeedButton = row(second, "GameSpeed", {217, -22}, 426, [page] { page->NextGameSpeed(); }, page->speedText);
    refs.riseModeButton = row(second, "RiseMode", {0, -102}, 860, [page] { page->ToggleRiseMode(); }, page->riseText);

    refs.languageButton = row(third, "Language", {-217, 220}, 426, [page] { page->NextLanguage(); }, page->languageText);
    refs.fullscreenButton = row(third, "Fullscreen", {217, 220}, 426, [page] { page->ToggleFullscreen(); },
                                page->fullscreenText);
    Text* hint = u::Label(w, "RebindHint", third, {0, 150}, {860, 50}, 26, "", TextAlign::Center);
    Localize(hint, "Press a row, then the key or button it should use.", "줄을 누른 뒤 쓸 키나 버튼을 누르세요.",
             "Apasă un rând, apoi tasta sau butonul dorit.", "点一行，再按要用的键或按钮。");
    // Rows at y = 80, 0 and -80, each 72 tall, so the last ends at -116, clear of the Resume
    // button, whose top edge is at -165. i is captured by value because each row must keep its own
    // number; it also indexes bindingText and rebindButtons.
    for (int i = 0; i < 3; ++i)
        refs.rebindButtons[static_cast<size_t>(i)] =
            row(third, "Rebind", {0, 80 - 80.0f * static_cast<float>(i)}, 860, [page, i] { page->StartRebind(i); },
                page->bindingText[static_cast<size_t>(i)]);
}

} // namespace

void BuildTitlePanel(World& w, GameObject* canvas, GameManager* gm, SceneRefs& refs) {
    // Title, once per process: the whole screen is its close button.
    gm->gameTitlePanel = u::Node(w, "TitlePanel", canvas, {0, 0}, {kCanvasWidth, kCanvasHeight}, false);
    // The panel's own image is the press area for the button added below. The backdrop and the
    // maggot pictures give up raycasts, so a press on them reaches it.
    auto* titleImg = gm->gameTitlePanel->AddComponent<Image>();
    titleImg->sprite = "";
    titleImg->color = {1, 1, 1, 1};
    auto* titleButton = gm->gameTitlePanel->AddComponent<engine::Button>();
    titleButton->onClick = [gm] { gm->CloseTitlePanel(); };
    refs.titleCloseButton = titleButton;
    GameObject* backdrop = &u::Image(w, "Backdrop", gm->gameTitlePanel, {0, 0}, {kCanvasWidth, kCanvasHeight}, "")->gameObject();
    // Drawn over the panel's opaque white, the 0.92 alpha lets a little white through: red comes
    // out near 0.47 (0.42 × 0.92 + 0.08).
    backdrop->GetComponent<Image>()->color = {0.42f, 0.25f, 0.62f, 0.92f};
    backdrop->GetComponent<Image>()->raycastTarget = false;
    gm->gameTitleText = u::Label(w, "Title", gm->gameTitlePanel, {0, 230}, {1500, 260}, 210, "QUORVELLE", TextAlign::Center,
                                 kCream);
    gm->gameTitleText->outline = kInk;
    for (const char* part : {"maggot_body_0", "maggot_face_idle"}) {
        engine::Image* m = u::Image(w, "Maggot", gm->gameTitlePanel, {0, -140}, {540, 360}, part);
        m->raycastTarget = false;
    }
}

void BuildSettingPanel(World& w, GameObject* canvas, GameManager* gm, Translate* tr, SceneRefs& refs,
                       SettingsKeeper* keeper) {
    // u::Panel returns the outer object, which GameManager keeps, and writes the inner card here.
    // The contents are attached to the card, so the call has to come before them; the other panels
    // below follow the same pattern.
    GameObject* card = nullptr;
    // Settings, and the pause panel during a run.
    gm->settingPanel = u::Panel(w, "SettingPanel", canvas, {900, 800}, false, &card);
    tr->settingTitleText = u::Label(w, "Title", card, {0, 310}, {700, 100}, 72);
    // Only what belongs to the first page goes under this node. The title, Resume and Give up hang
    // on the card itself and stay when the page changes.
    GameObject* first = u::Node(w, "FirstPage", card, {0, 0}, {900, 800});
    u::Image(w, "MusicIcon", first, {-330, 150}, {90, 90}, "icon_music_on");
    gm->bgmImage = u::Image(w, "MusicSwitch", first, {-130, 150}, {200, 100}, "icon_music_on");
    u::Image(w, "SoundIcon", first, {-330, 30}, {90, 90}, "icon_sound_on");
    gm->sfxImage = u::Image(w, "SoundSwitch", first, {-130, 30}, {200, 100}, "icon_sound_on");
    // The cloud slot: save to it, or pick it to load from.
    Text* cloudSave = nullptr;
    Text* cloudLoad = nullptr;
    // The manager is looked up at each press and not captured at build time, so without an
    // instance the press does nothing. The load button follows the same rule.
    u::Button(w, "CloudSave", first, {220, 150}, {300, 100}, false,
              [] { if (GPGSManager::instance) GPGSManager::instance->SaveCloud(); }, &cloudSave);
    u::Button(w, "CloudLoad", first, {220, 30}, {300, 100}, false,
              [] { if (GPGSManager::instance) GPGSManager::instance->ShowSelectUI(); }, &cloudLoad);
    // This adds the More button to the first page at y = -90; its top edge at -50 stays below the
    // lower switch, which ends at -20.
    BuildSettingsSecondPage(w, card, first, gm, refs, keeper);
    // Must follow the two u::Button calls, which fill the caption pointers that this loop
    // dereferences.
    for (auto [t, eng, kor, rom, chs] : {std::tuple{cloudSave, "Cloud save", "클라우드 저장", "Salvează în cloud", "云存档"},
                                         std::tuple{cloudLoad, "Cloud load", "클라우드 불러오기", "Încarcă din cloud", "读取云存档"}}) {
        t->fontSize = 34;
        auto* l = t->gameObject().AddComponent<LocalizedText>();
        l->eng = eng;
        l->kor = kor;
        l->rom = rom;
        l->chs = chs;
    }
    // Index 0 is off and 1 is on; swapping them would turn the pictures round.
    gm->musicOnOFFSprite = {"icon_music_off", "icon_music_on"};
    // The switch pictures become pressable by adding a button to the image's own object. The
    // argument tells the two apart: true for music, false for effects.
    gm->bgmImage->gameObject().AddComponent<engine::Button>()->onClick = [gm] { gm->ChangeSoundState(true); };
    gm->sfxImage->gameObject().AddComponent<engine::Button>()->onClick = [gm] { gm->ChangeSoundState(false); };
    refs.resumeButton = u::Button(w, "Resume", card, {0, -220}, {420, 110}, false, [gm] { gm->ClickResumeButton(); },
                                  &tr->resumeText);
    refs.giveUpButton = u::Button(w, "GiveUp", card, {0, -330}, {420, 100}, false, [gm] { gm->ClickGiveUpButton(); },
                                  &tr->giveUpText);
    // GameManager gets the button's whole object, so Give up can be switched apart from Resume
    // when the panel serves outside a run.
    gm->giveUpButtonGB = &refs.giveUpButton->gameObject();
}

void BuildQuitPanel(World& w, GameObject* canvas, GameManager* gm, Translate* tr, SceneRefs& refs) {
    GameObject* card = nullptr;
    // Quit.
    gm->quitPanel = u::Panel(w, "QuitPanel", canvas, {1000, 460}, false, &card);
    tr->quitGameText = u::Label(w, "Question", card, {0, 90}, {900, 140}, 54);
    refs.quitYesButton = u::Button(w, "Yes", card, {-200, -110}, {320, 110}, false, [gm] { gm->YesQuitGame(); }, &tr->yesQuit);
    // BuildFocus makes No the preferred button, so confirming straight away closes the question
    // and does not quit.
    refs.quitNoButton = u::Button(w, "No", card, {200, -110}, {320, 110}, false, [gm] { gm->CloseQuitPanel(); }, &tr->noQuit);
}

void BuildResultPanel(World& w, GameObject* canvas, GameManager* gm, Translate* tr, SceneRefs& refs) {
    GameObject* card = nullptr;
    // Result.
    gm->resultPanel = u::Panel(w, "ResultPanel", canvas, {1100, 860}, false, &card);
    tr->resultTitleText = u::Label(w, "Title", card, {0, 350}, {800, 110}, 80);
    tr->distanceText = u::Label(w, "DistanceLabel", card, {-230, 220}, {420, 70}, 46, "", TextAlign::Left);
    gm->result_currentDistance = u::Label(w, "Distance", card, {230, 220}, {420, 80}, 60, "0m", TextAlign::Right);
    gm->result_bestRecordText = u::Label(w, "BestRecord", card, {0, 150}, {800, 60}, 44, "", TextAlign::Center, {0.88f, 0.19f, 0.23f, 1});
    // Only the text component is disabled and its object stays active, so SetEnabled brings the
    // line back; the unlock line works the same way. The x2 line below is switched by its object,
    // with SetActive.
    gm->result_bestRecordText->SetEnabled(false);
    // Translate and GameManager share this one text: the first can set its words while the second
    // decides whether it is seen.
    tr->bestRecordText = gm->result_bestRecordText;
    tr->nextLevelText = u::Label(w, "NextLabel", card, {-230, 70}, {420, 60}, 40, "", TextAlign::Left);
    gm->result_nextLevelDistance = u::Label(w, "NextLevel", card, {230, 70}, {460, 60}, 44, "", TextAlign::Right);
    gm->result_equippedmentUnlockText = u::Label(w, "Unlock", card, {0, 0}, {800, 60}, 42, "", TextAlign::Center, {0.39f, 0.25f, 0.66f, 1});
    gm->result_equippedmentUnlockText->SetEnabled(false);
    tr->equippmentUnlockText = gm->result_equippedmentUnlockText;
    tr->goldText = u::Label(w, "GoldLabel", card, {-230, -90}, {420, 60}, 46, "", TextAlign::Left);
    u::Image(w, "GoldIcon", card, {40, -90}, {70, 70}, "icon_gold");
    gm->result_GoldText = u::Label(w, "Gold", card, {250, -90}, {380, 80}, 60, "0", TextAlign::Right, {0.88f, 0.63f, 0.11f, 1});
    gm->x2goldLine = &u::Label(w, "X2", card, {0, -170}, {300, 60}, 50, "x2", TextAlign::Center, {0.88f, 0.19f, 0.23f, 1})->gameObject();
    gm->x2goldLine->SetActive(false);
    gm->x2goldButton = &u::Button(w, "X2Button", card, {300, -170}, {200, 80}, false, nullptr)->gameObject();
    refs.restartButton = u::Button(w, "Restart", card, {170, -320}, {400, 120}, false, [gm] { gm->RestartGame(); }, nullptr,
                                   "icon_restart");
    u::Button(w, "Rank", card, {-230, -320}, {320, 110}, false, [gm] { gm->PostRank(); }, nullptr, "icon_trophy");
    // The confetti is a root object, not a child of the panel, so showing or hiding the panel does
    // not switch it; that has to be done through confettiParticle.
    gm->confettiParticle = ConfettiBurst(w);
}

void BuildFoundBoxPanel(World& w, GameObject* canvas, GameManager* gm, Translate* tr, SceneRefs& refs) {
    GameObject* card = nullptr;
    // Found boxes.
    gm->foundBoxPanel = u::Panel(w, "FoundBoxPanel", canvas, {1000, 640}, false, &card);
    // The two labels and the two captions of this panel are left without words here and handed to
    // Translate.
    tr->foundBoxText = u::Label(w, "Title", card, {0, 230}, {800, 100}, 72);
    u::Image(w, "Box", card, {0, 90}, {170, 170}, "icon_item_0");
    tr->foundBoxExplanationText = u::Label(w, "Explanation", card, {0, -40}, {900, 100}, 40);
    refs.foundBoxYesButton = u::Button(w, "Yes", card, {-200, -210}, {340, 110}, false, [gm] { gm->YesSeeAdsAndOpenBox(); },
                                       &tr->yesText);
    refs.foundBoxNoButton = u::Button(w, "No", card, {200, -210}, {340, 110}, false,
                                      [gm] { gm->NoOpenBoxAndShowResultPanel(); }, &tr->noText);
}

void BuildUnlockPanel(World& w, GameObject* canvas, GameManager* gm, SceneRefs& refs) {
    GameObject* card = nullptr;
    // Unlock.
    gm->unlockPanel = u::Panel(w, "UnlockPanel", canvas, {900, 420}, false, &card);
    u::Image(w, "Lock", card, {0, 90}, {120, 120}, "icon_lock");
    // This text belongs to GameManager and not to Translate, so its words have to be set from
    // there.
    gm->unlockText = u::Label(w, "Text", card, {0, -30}, {800, 90}, 54);
    refs.unlockCloseButton = u::Button(w, "Close", card, {0, -150}, {300, 100}, false, [gm] { gm->CloseUnlockPanel(); }, nullptr,
                                       "icon_close");
}

void BuildReviewPanel(World& w, GameObject* canvas, GameManager* gm, SceneRefs& refs) {
    GameObject* card = nullptr;
    // Review request.
    gm->reviewPanel = u::Panel(w, "ReviewPanel", canvas, {900, 440}, false, &card);
    gm->reviewExplanationText = u::Label(w, "Text", card, {0, 80}, {800, 110}, 64);
    // Both captions go to GameManager like the explanation above, which is why this builder needs
    // no Translate.
    u::Button(w, "Yes", card, {-190, -110}, {320, 110}, false, [gm] { gm->YesReview(); }, &gm->yesReviewText);
    refs.reviewNoButton = u::Button(w, "No", card, {190, -110}, {320, 110}, false, [gm] { gm->NoReview(); }, &gm->noReviewText);
}

// These builders fill refs that BuildFocus reads, among them titleCloseButton, quitNoButton and
// restartButton, so they must run before it.
void BuildPanels(World& w, GameObject* canvas, GameManager* gm, Translate* tr, SceneRefs& refs, SettingsKeeper* keeper) {
    BuildTitlePanel(w, canvas, gm, refs);
    BuildSettingPanel(w, canvas, gm, tr, refs, keeper);
    BuildQuitPanel(w, canvas, gm, tr, refs);
    BuildResultPanel(w, canvas, gm, tr, refs);
    BuildFoundBoxPanel(w, canvas, gm, tr, refs);
    BuildUnlockPanel(w, canvas, gm, refs);
    BuildReviewPanel(w, canvas, gm, refs);
}
} // namespace

// The keyboard and pad focus over every panel, on a canvas above all the others.
void BuildFocus(World& w, GameManager* gm, SceneRefs& refs) {
    GameObject* canvas = w.CreateObject("FocusCanvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 100;
    canvas->AddComponent<UIRect>()->size = {kCanvasWidth, kCanvasHeight};
    auto* nav = canvas->AddComponent<FocusNavigator>();
    nav->ring = u::Image(w, "FocusRing", canvas, {0, 0}, {100, 100}, "ui_focus_ring", false);
    // A sliced image keeps its corners of 40 at their size and stretches only what lies between,
    // so the ring fits buttons of different shapes without distorting.
    nav->ring->type = Image::Type::Sliced;
    nav->ring->sliceBorder = 40;
    // The ring lies above the button it marks; if it took raycasts, it would catch the pointer's
    // press in the button's place.
    nav->ring->raycastTarget = false;
    // Read once and kept by the test below, so BuildShop must have run already. The focus is then
    // on in the menu, and in a run only while the time scale is zero; an open shop turns it off in
    // either case.
    ShopPanel* shop = refs.shopPanel;
    // During play the keys steer the maggot; the shop moves its own frame over its rows.
    nav->enabled = [gm, shop] {
        return !(GameManager::gameStart && gm->world().timeScale() != 0) && !(shop && shop->IsOpen());
    };
    // Taken out of refs so that the filter keeps two plain pointers and does not rely on refs
    // staying alive. Both buttons must have been built by now.
    Button* puff = refs.puffButton;
    Button* pause = refs.settingButton;
    // In a run, the puff and pause buttons have their own keys (X, Escape) and a panel
    // over a paused run is what the focus is for.
    nav->excluded = [puff, pause](const Button& b) { return GameManager::gameStart && (&b == puff || &b == pause); };
    // The sound manager is looked up at each move, so without one the focus moves silently.
    nav->onMove = [] {
        if (auto* s = SoundManager::instance) s->FocusMoveSound();
    };
    refs.focus = nav;
    // Where each panel's focus starts: the action a player most likely came for.
    if (refs.titleCloseButton) refs.titleCloseButton->gameObject().AddComponent<FocusHint>()->wholeScreen = true;
    // Each ref is tested first, so a button that was not built just gets no hint.
    if (refs.startButton) refs.startButton->gameObject().AddComponent<FocusHint>()->preferred = true;
    if (refs.restartButton) refs.restartButton->gameObject().AddComponent<FocusHint>()->preferred = true;
    if (refs.quitNoButton) refs.quitNoButton->gameObject().AddComponent<FocusHint>()->preferred = true;
}

void BuildInterface(World& w, const Content& content, GameManager* gm, StartAnimation* start, SceneRefs& refs) {
    GameObject* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<UIRect>()->size = {kCanvasWidth, kCanvasHeight};
    // Created before the builders that take it, since they store label and caption pointers in its
    // fields.
    auto* tr = w.CreateObject("Translate")->AddComponent<Translate>();
    // Shares Translate's object and is passed on to the settings page, so it must exist before
    // BuildPanels runs.
    auto* keeper = tr->gameObject().AddComponent<SettingsKeeper>();
    keeper->gameManager = gm;
    BuildJail(w, canvas, content, start);
    BuildHud(w, canvas, gm, start, refs);
    BuildMenu(w, canvas, content, gm, tr, refs);
    BuildPanels(w, canvas, gm, tr, refs, keeper);
    BuildShop(w, canvas, content, gm, tr, refs);
    BuildFeedbackPanels(w, gm, refs);
    BuildFocus(w, gm, refs);
}

} // namespace scene
