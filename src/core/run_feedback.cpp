#include "core/run_feedback.h"

#include "core/game_manager.h"
#include "data/save_and_load.h"
#include "data/settings.h"
#include "sound/sound_manager.h"
#include "text/translate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace engine;

namespace {
// A rising number's flight: it pops in, climbs and fades over its last part.
constexpr float kNumberLife = 0.9f;
constexpr float kNumberRise = 110;  // canvas units over the whole flight
constexpr float kNumberFadeFrom = 0.55f;
// Two numbers closer than a line (and about a number's width) would cover each other.
constexpr float kNumberLine = 48, kNumberClearX = 110;
// Health below this share of the maximum warns.
constexpr float kWarningShare = 0.3f;
// One beat of the warning, and how far it goes; reduced flash: slower and fainter. Both stay
// far under three flashes a second, on a small part of the screen.
constexpr float kWarningPeriod = 0.8f, kWarningPeriodReduced = 1.6f;
constexpr float kWarningAlpha = 0.9f, kWarningAlphaReduced = 0.35f;
constexpr float kHeartBeat = 0.18f, kHeartBeatReduced = 0.06f;
// The glint sweeps over the charged puff button once per cycle.
constexpr float kGlintCycle = 1.6f, kGlintSweep = 0.45f, kGlintSizeSteps = 8;
// The banner slides down from above the top edge, stays, and slides back.
constexpr float kBannerSlide = 0.3f, kBannerStay = 1.6f, kBannerShownY = 300, kBannerHiddenY = 700;

float SmoothStep(float t) {
    t = Clamp(t, 0, 1);
    return t * t * (3 - 2 * t);
}
} // namespace

std::string GateBannerLine(int gate) {
    const std::string n = std::to_string(gate);
    switch (SaveAndLoad::languageNum) {
    case 1: return n + "번째 관문 통과!";
    case 2: return "Poarta " + n + " depășită!";
    case 3: return "已通过第 " + n + " 道关卡！";
    default: return "Gate " + n + " passed!";
    }
}

Vec2 RunFeedback::WorldToCanvas(Vec3 p) {
    Camera* cam = world().mainCamera();
    if (!cam || cam->orthographicSize <= 0) return {p.x * 108, p.y * 108};
    const float ppu = kCanvasHeight / (2 * cam->orthographicSize);
    Vec3 c = cam->transform().position();
    return {(p.x - c.x) * ppu, (p.y - c.y) * ppu};
}

void RunFeedback::Gained(float health, double gold, Vec3 worldPosition) {
    // Above the maggot's head; the gold one a little higher and to the right so both read.
    Vec2 at = WorldToCanvas(worldPosition) + Vec2{0, 90};
    if (health >= 0.5f) Launch(health, healthNumberColor, at);
    if (gold >= 0.5) Launch(static_cast<float>(gold), goldNumberColor, at + Vec2{70, 45});
}

void RunFeedback::Launch(float value, Color color, Vec2 canvasFrom) {
    if (numbers_.size() != numberPool.size()) {
        numbers_.clear();
        for (Text* t : numberPool) numbers_.push_back({t});
    }
    if (numbers_.empty()) return;
    Number* slot = nullptr;
    for (Number& n : numbers_)
        if (!n.live) {
            slot = &n;
            break;
        }
    if (!slot)
        slot = &*std::min_element(numbers_.begin(), numbers_.end(),
                                  [](const Number& a, const Number& b) { return a.order < b.order; });
    slot->live = false;
    // Bites come in quick runs: a number that would start on top of one still near its start
    // goes above it instead, so each stays readable.
    for (size_t pass = 0; pass < numbers_.size(); ++pass) {
        bool moved = false;
        for (const Number& n : numbers_) {
            if (!n.live || !n.text) continue;
            const Vec3 at = n.text->transform().localPosition;
            if (std::abs(at.x - canvasFrom.x) < kNumberClearX && std::abs(at.y - canvasFrom.y) < kNumberLine) {
                canvasFrom.y = at.y + kNumberLine;
                moved = true;
            }
        }
        if (!moved) break;
    }
    slot->live = true;
    slot->age = 0;
    slot->from = canvasFrom;
    slot->order = ++launched_;
    if (Text* t = slot->text) {
        // "+12" fits the string's own buffer: no allocation.
        t->text = "+";
        t->text += FormatWhole(value);
        t->color = color;
        t->gameObject().SetActive(true);
    }
    UpdateNumbers(0);
}

void RunFeedback::UpdateNumbers(float dt) {
    for (Number& n : numbers_) {
        if (!n.live) continue;
        n.age += dt;
        Text* t = n.text;
        if (n.age >= kNumberLife) {
            n.live = false;
            if (t) t->gameObject().SetActive(false);
            continue;
        }
        if (!t) continue;
        const float k = n.age / kNumberLife;
        const float rise = kNumberRise * (1 - (1 - k) * (1 - k));  // fast, then settling
        t->transform().localPosition = {n.from.x, n.from.y + rise, 0};
        // Pops from 0.6 to 1.25 of its size, then settles at 1.
        const float pop = k < 0.15f ? 0.6f + 0.65f * (k / 0.15f) : 1 + 0.25f * std::max(0.0f, 1 - (k - 0.15f) / 0.15f);
        t->transform().localScale = {pop, pop, 1};
        t->color.a = k < kNumberFadeFrom ? 1 : 1 - (k - kNumberFadeFrom) / (1 - kNumberFadeFrom);
        t->outline.a = t->color.a;
    }
}

int RunFeedback::numbersInFlight() const {
    return static_cast<int>(std::count_if(numbers_.begin(), numbers_.end(), [](const Number& n) { return n.live; }));
}

void RunFeedback::Swallowed(Vec3 worldPosition) {
    if (crunchBurst) {
        crunchBurst->transform().SetPosition(worldPosition);
        crunchBurst->Play();
    }
    if (auto* s = Sound()) s->CrunchSound();
}

void RunFeedback::UpdateWarning(float dt) {
    GameManager* g = gameManager;
    const bool low = g && GameManager::gameStart && !g->gameOver && g->maxHealth > 0 && g->currentHealth > 0 &&
                     g->currentHealth < kWarningShare * g->maxHealth;
    if (low && !warningOn_) {
        warningTime_ = 0;
        if (auto* s = Sound()) s->LowHealthSound();
    }
    warningOn_ = low;
    const bool reduced = Settings().reducedFlash;
    float beat = 0;
    if (low) {
        warningTime_ += dt;
        const float period = reduced ? kWarningPeriodReduced : kWarningPeriod;
        beat = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * warningTime_ / period);
    }
    if (healthWarning) {
        healthWarning->gameObject().SetActive(low);
        healthWarning->color.a = beat * (reduced ? kWarningAlphaReduced : kWarningAlpha);
    }
    if (healthHeart) {
        const float s = 1 + beat * (reduced ? kHeartBeatReduced : kHeartBeat);
        healthHeart->transform().localScale = {s, s, 1};
    }
}

void RunFeedback::UpdateGlint(float dt) {
    GameManager* g = gameManager;
    const bool ready = g && GameManager::gameStart && !g->gameOver && g->currentPuffNumber >= 1 && !g->puffState &&
                       !g->boostState && !g->motherMaggotSummonState;
    // A charge that completes during the run chimes; the charges the start fills do not.
    const int charges = g ? g->currentPuffNumber : 0;
    if (runSeen_ && charges > puffCharges_)
        if (auto* s = Sound()) s->PuffReadySound();
    puffCharges_ = charges;
    runSeen_ = GameManager::gameStart && g && !g->gameOver;
    if (ready && !puffWasReady_) glintTime_ = 0;
    puffWasReady_ = ready;
    if (!puffGlint) return;
    puffGlint->gameObject().SetActive(ready);
    if (!ready) return;
    glintTime_ += dt;
    const float t = std::fmod(glintTime_, kGlintCycle);
    const float k = t < kGlintSweep ? t / kGlintSweep : 1;
    // A star that flares and shrinks again, on the button's upper right. Its size moves in
    // eighths: a drawn size is kept once made, so a steady run draws the glint from a few
    // kept sizes instead of making a new one every frame. It does not turn: a turned picture
    // is a fresh copy at every draw on the software renderer.
    const float flare = k < 1 ? std::sin(std::numbers::pi_v<float> * k) : 0;
    const float size = std::ceil(flare * kGlintSizeSteps) / kGlintSizeSteps;
    puffGlint->transform().localScale = {size, size, 1};
    puffGlint->color.a = flare;
}

void RunFeedback::Update() {
    const float dt = world().deltaTime();
    UpdateNumbers(dt);
    UpdateWarning(dt);
    UpdateGlint(dt);
}

void RunFeedback::GatePassed(int gate) {
    if (!gateBanner) return;
    StopTask(banner_);
    banner_ = StartTask(ShowBanner(gate));
}

bool RunFeedback::bannerShown() const { return gateBanner && gateBanner->activeSelf(); }

Task RunFeedback::ShowBanner(int gate) {
    if (auto* s = Sound()) s->GateBannerSound();
    bannerLine_ = GateBannerLine(gate);
    if (gateBannerText) {
        gateBannerText->font = SaveAndLoad::languageNum == 3 ? FontFace::Chinese : FontFace::Default;
        gateBannerText->text = bannerLine_;
    }
    gateBanner->SetActive(true);
    Transform& tr = gateBanner->transform();
    auto slide = [&](float from, float to, float t) {
        tr.localPosition = {0, from + (to - from) * SmoothStep(t / kBannerSlide), 0};
    };
    for (float t = 0; t < kBannerSlide; t += world().deltaTime()) {
        slide(kBannerHiddenY, kBannerShownY, t);
        co_await NextFrame();
    }
    slide(kBannerHiddenY, kBannerShownY, kBannerSlide);
    co_await Wait(kBannerStay);
    for (float t = 0; t < kBannerSlide; t += world().deltaTime()) {
        slide(kBannerShownY, kBannerHiddenY, t);
        co_await NextFrame();
    }
    gateBanner->SetActive(false);
}
