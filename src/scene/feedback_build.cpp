#include "scene/feedback_build.h"

#include "core/game_manager.h"
#include "core/player.h"
#include "core/result_count.h"
#include "core/run_feedback.h"
#include "core/title_hint.h"
#include "scene/ui_kit.h"
#include "text/translate.h"

#include <string_view>

using namespace engine;
namespace u = scene::ui;

namespace scene {

namespace {
using ui::kInk;
using ui::kCream;
using ui::Localize;
// Enough for a magnet's shower of coins: each one is two numbers at most, each flies 0.9 s.
constexpr int kRisingNumbers = 16;

GameObject* ChildNamed(GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (int i = 0; i < parent->transform().childCount(); ++i) {
        GameObject& c = parent->transform().GetChild(i)->gameObject();
        if (c.name == name) return &c;
    }
    return nullptr;
}


// A button's icon moves to its left end and its name takes the rest.
void NameButton(World& w, engine::Button* b, const char* eng, const char* kor, const char* rom, const char* chs) {
    if (!b) return;
    auto* rect = b->gameObject().GetComponent<UIRect>();
    const Vec2 size = rect ? rect->size : Vec2{300, 110};
    const float icon = size.y * 0.62f;
    if (GameObject* i = ChildNamed(&b->gameObject(), "Icon")) i->transform().localPosition = {-size.x / 2 + 20 + icon / 2, 4, 0};
    const float textWidth = size.x - icon - 60;
    Text* t = u::Label(w, "Name", &b->gameObject(), {size.x / 2 - 20 - textWidth / 2, 6}, {textWidth, size.y - 30},
                       size.y * 0.34f);
    Localize(t, eng, kor, rom, chs);
}
} // namespace

void BuildFeedbackHud(World& w, GameObject* canvas, GameManager* gm, SceneRefs& refs) {
    GameObject* root = w.CreateObject("RunFeedback");
    auto* fb = root->AddComponent<RunFeedback>();
    fb->gameManager = gm;
    gm->feedback = fb;
    refs.feedback = fb;

    // The health bar's warning: a red glow around the frame, and the heart beating with it.
    if (gm->healthBar) {
        GameObject* health = &gm->healthBar->transform().parent()->gameObject();
        fb->healthWarning = u::Image(w, "Warning", health, {30, 18}, {700, 124}, "ui_bar_warning", false);
        fb->healthWarning->raycastTarget = false;
        fb->healthHeart = ChildNamed(health, "Heart");
    }
    // The glint over the puff button's upper right.
    if (refs.puffButton) {
        GameObject* puffHud = &refs.puffButton->transform().parent()->gameObject();
        fb->puffGlint = u::Image(w, "Glint", puffHud, {52, 52}, {120, 120}, "ui_glint", false);
        fb->puffGlint->raycastTarget = false;
    }

    GameObject* numbers = u::Node(w, "RisingNumbers", canvas, {0, 0}, {kCanvasWidth, kCanvasHeight});
    for (int i = 0; i < kRisingNumbers; ++i) {
        Text* t = u::Label(w, "Number", numbers, {0, 0}, {260, 70}, 50, "", TextAlign::Center, kCream);
        t->outline = kInk;
        t->gameObject().SetActive(false);
        fb->numberPool.push_back(t);
    }

    // The gate banner: a ribbon with a flag at each end, above the top edge until a gate.
    fb->gateBanner = u::Node(w, "GateBanner", canvas, {0, 700}, {1000, 150}, false);
    u::Image(w, "Ribbon", fb->gateBanner, {0, 0}, {1000, 150}, "ui_gate_banner")->raycastTarget = false;
    for (float x : {-420.0f, 420.0f}) u::Image(w, "Flag", fb->gateBanner, {x, 8}, {90, 110}, "flag_0")->raycastTarget = false;
    fb->gateBannerText = u::Label(w, "Text", fb->gateBanner, {0, 6}, {720, 90}, 58, "", TextAlign::Center, kCream);
    fb->gateBannerText->outline = kInk;

    // Bone chips and blood as a soldier goes down.
    GameObject* crunch = w.CreateObject("Crunch");
    fb->crunchBurst = crunch->AddComponent<ParticleSystem>();
    ParticleSystem& p = *fb->crunchBurst;
    p.sprite = "particle_crunch";
    p.burstCount = 16;
    p.speedMin = 2;
    p.speedMax = 5.5f;
    p.sizeMin = 0.1f;
    p.sizeMax = 0.22f;
    p.gravity = {0, -10};
    p.lifeMin = 0.25f;
    p.lifeMax = 0.55f;
    p.colorA = {1, 0.97f, 0.88f, 1};
    p.colorB = {0.86f, 0.3f, 0.3f, 1};
    p.sortingOrder = 3010;
}

void BuildFeedbackPanels(World& w, GameManager* gm, SceneRefs& refs) {
    // The title says how to go on, in the words of the inputs that do it.
    if (gm->gameTitlePanel) {
        auto* th = gm->gameTitlePanel->AddComponent<TitleHint>();
        th->title = gm->gameTitleText;
        th->closeButton = refs.titleCloseButton;
        th->hint = u::Label(w, "Hint", gm->gameTitlePanel, {0, -410}, {1500, 90}, 60, "", TextAlign::Center, kCream);
        th->hint->outline = kInk;
        Localize(th->hint, "Tap or press Space to continue", "탭하거나 스페이스 키를 눌러 계속",
                 "Atingeți sau apăsați Space pentru a continua", "点按或按空格键继续");
    }
    if (gm->resultPanel) {
        auto* rc = gm->resultPanel->AddComponent<ResultCount>();
        rc->gameManager = gm;
        rc->player = refs.player;
        rc->distanceText = gm->result_currentDistance;
        rc->goldText = gm->result_GoldText;
        rc->bestRecordText = gm->result_bestRecordText;
        refs.resultCount = rc;
        GameObject* card = gm->result_currentDistance ? &gm->result_currentDistance->transform().parent()->gameObject() : nullptr;
        NameButton(w, refs.restartButton, "Play again", "다시 하기", "Din nou", "再来一局");
        if (GameObject* rank = ChildNamed(card, "Rank"))
            NameButton(w, rank->GetComponent<engine::Button>(), "Ranking", "랭킹", "Clasament", "排行榜");
    }
}

} // namespace scene
