#include "scene/autopilot.h"

#include "core/game_manager.h"
#include "core/player.h"
#include "core/run_stats.h"
#include "scene/autopilot_rewards.h"

#include <cmath>
#include <cstdio>
#include <sstream>

using namespace engine;

namespace scene {

namespace {
bool Shown(GameObject* o) { return o && o->activeInHierarchy(); }

std::string JsonMap(const std::map<std::string, int>& m) {
    std::ostringstream o;
    o << "{";
    bool first = true;
    for (auto& [k, v] : m) {
        o << (first ? "" : ", ") << "\"" << k << "\": " << v;
        first = false;
    }
    o << "}";
    return o.str();
}
} // namespace

std::string RunReport::ToJson() const {
    std::ostringstream o;
    o << "{\n  \"seed\": " << seed << ",\n  \"distance\": " << FormatWhole(distance) << ",\n  \"gold\": "
      << FormatWhole(gold) << ",\n  \"level\": " << level << ",\n  \"cards\": [";
    for (size_t i = 0; i < cards.size(); ++i) o << (i ? ", " : "") << cards[i];
    o << "],\n  \"revives_used\": " << revivesUsed << ",\n  \"cause\": \"" << cause << "\",\n  \"frames\": " << frames
      << ",\n  \"wall_seconds\": " << ShortestText(wallSeconds) << ",\n  \"spawned\": " << JsonMap(spawned)
      << ",\n  \"eaten\": " << JsonMap(eaten) << "\n}\n";
    return o.str();
}

bool Autopilot::Press(Button* b) {
    if (!b || !b->gameObject().activeInHierarchy()) return false;
    World& w = b->world();
    // A finger does not tap twice in the same instant: leave a few frames between presses.
    clicked_ = false;
    if (w.frameCount() < lastPress_ + 6) return true;
    lastPress_ = w.frameCount();
    clicked_ = b->Click();
    return true;
}

void Autopilot::Snapshot(World& w, const char* cause) {
    GameManager* gm = refs_.gameManager;
    if (!gm) return;
    report_.distance = gm->distance;
    report_.gold = refs_.player ? refs_.player->sumOfGoldThisRound : 0;
    report_.level = gm->level();
    const RunStats& s = RunStats::Current();
    report_.cards = s.cards;
    report_.revivesUsed = s.revivesUsed;
    report_.spawned = s.spawned;
    report_.eaten = s.eaten;
    report_.cause = cause;
    report_.frames = w.frameCount();
    snapshotTaken_ = true;
}

void Autopilot::Think(World& w) {
    InputState& in = w.input();
    in.pointerHeld = false;
    GameManager* gm = refs_.gameManager;
    if (!gm || finished_) return;

    // Panels first, in the order a player would meet them.
    if (Shown(gm->gameTitlePanel) && Press(refs_.titleCloseButton)) return;
    if (PilotRewards(w, [this](Button* b) { return Press(b); })) return;
    if (Shown(gm->reviewPanel) && Press(refs_.reviewNoButton)) return;
    if (Shown(gm->unlockPanel) && Press(refs_.unlockCloseButton)) return;
    if (Shown(gm->foundBoxPanel) && Press(refs_.foundBoxYesButton)) return;
    if (Shown(gm->resultPanel)) {
        if (!snapshotTaken_) {
            const std::string& how = RunStats::Current().cause;
            Snapshot(w, how.empty() ? "death" : how.c_str());
        }
        if (w.frameCount() >= lastPress_ + 6) {
            Press(refs_.restartButton);
            finished_ = true;
        }
        return;
    }
    if (!GameManager::gameStart) {
        if (!started_ && !gm->cantOpenSetting() && !Shown(gm->gameTitlePanel)) {
            started_ = Press(refs_.startButton) && clicked_;
        }
        return;
    }
    if (gm->gameOver || !refs_.player) return;

    // Steer: the nearest food ahead of the maggot, else the middle of the band.
    Vec3 me = refs_.player->transform().position();
    float bestScore = 1e9f, targetY = 0.2f;
    for (Collider* c : w.colliders()) {
        GameObject& o = c->gameObject();
        if (!o.activeInHierarchy() || o.destroying()) continue;
        if (!o.CompareTag("ObjectPoolEdible") && !o.CompareTag("Edible") && !o.CompareTag("Box")) continue;
        Vec2 p = c->Center();
        float dx = p.x - me.x;
        if (dx < -0.2f || dx > 9) continue;
        // Prefer what arrives soon and needs little climbing.
        float score = dx + std::fabs(p.y - me.y) * 0.8f;
        if (score < bestScore) { bestScore = score; targetY = p.y; }
    }
    in.pointerHeld = targetY > me.y + 0.05f;

    if (gm->currentPuffNumber >= 1 && gm->maxHealth > 0 && gm->currentHealth < gm->maxHealth * 0.35f)
        Press(refs_.puffButton);
}

} // namespace scene
