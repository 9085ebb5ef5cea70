#include "scene/autopilot.h"

#include "core/game_manager.h"
#include "core/player.h"
#include "core/run_stats.h"
#include "data/data_manager.h"
#include "scene/card_pick.h"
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

std::string RunsToJson(uint64_t seed, const std::vector<RunReport>& runs) {
    RunReport total;
    float best = 0;
    for (const RunReport& r : runs) {
        total.distance += r.distance;
        best = std::max(best, r.distance);
        total.gold += r.gold;
        total.goldGained += r.goldGained;
        total.level = std::max(total.level, r.level);
        total.revivesUsed += r.revivesUsed;
        total.frames += r.frames;
        total.wallSeconds += r.wallSeconds;
        for (const auto& [k, v] : r.spawned) total.spawned[k] += v;
        for (const auto& [k, v] : r.eaten) total.eaten[k] += v;
        total.cause = r.cause;
    }
    std::ostringstream o;
    o << "{\n  \"seed\": " << seed << ",\n  \"runs\": [";
    for (size_t i = 0; i < runs.size(); ++i) {
        std::string one = runs[i].ToJson();
        // Indent the run's object one level inside the list.
        std::string indented;
        for (char c : one.substr(0, one.size() - 1)) {
            indented += c;
            if (c == '\n') indented += "  ";
        }
        o << (i ? ", " : "") << indented;
    }
    o << "],\n  \"run_count\": " << runs.size() << ",\n  \"distance\": " << FormatWhole(total.distance)
      << ",\n  \"best_distance\": " << FormatWhole(best) << ",\n  \"gold\": " << FormatWhole(total.gold)
      << ",\n  \"gold_gained\": " << ShortestText(total.goldGained) << ",\n  \"level\": " << total.level
      << ",\n  \"revives_used\": " << total.revivesUsed << ",\n  \"cause\": \"" << total.cause
      << "\",\n  \"frames\": " << total.frames << ",\n  \"wall_seconds\": " << ShortestText(total.wallSeconds)
      << ",\n  \"spawned\": " << JsonMap(total.spawned) << ",\n  \"eaten\": " << JsonMap(total.eaten) << "\n}\n";
    return o.str();
}

std::string RunReport::ToJson() const {
    std::ostringstream o;
    o << "{\n  \"seed\": " << seed << ",\n  \"distance\": " << FormatWhole(distance) << ",\n  \"gold\": "
      << FormatWhole(gold) << ",\n  \"level\": " << level << ",\n  \"cards\": [";
    for (size_t i = 0; i < cards.size(); ++i) o << (i ? ", " : "") << cards[i];
    o << "],\n  \"revives_used\": " << revivesUsed << ",\n  \"cause\": \"" << cause << "\",\n  \"frames\": " << frames
      << ",\n  \"wall_seconds\": " << ShortestText(wallSeconds) << ",\n  \"spawned\": " << JsonMap(spawned)
      << ",\n  \"eaten\": " << JsonMap(eaten) << ",\n  \"gold_gained\": " << ShortestText(goldGained) << "\n}\n";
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
    report_.frames = w.frameCount() - runStartFrame_;
    report_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStartWall_).count();
    if (DataManager::instance) report_.goldGained = DataManager::instance->currentGold - runStartGold_;
    snapshotTaken_ = true;
}

void Autopilot::BeginRun(World& w) {
    begun_ = true;
    started_ = finished_ = snapshotTaken_ = shopped_ = false;
    sceneLoads_ = w.sceneLoads();
    runStartFrame_ = w.frameCount();
    runStartGold_ = DataManager::instance ? DataManager::instance->currentGold : 0;
    runStartWall_ = std::chrono::steady_clock::now();
    report_ = RunReport{};
}

void Autopilot::Think(World& w) {
    InputState& in = w.input();
    in.pointerHeld = false;
    // The restart's reload has built a fresh scene: the next run begins on the same record.
    if (!begun_ || (finished_ && w.sceneLoads() != sceneLoads_)) BeginRun(w);
    GameManager* gm = refs_.gameManager;
    if (!gm || finished_) return;

    // Panels first, in the order a player would meet them.
    if (Shown(gm->gameTitlePanel) && Press(refs_.titleCloseButton)) return;
    if (PilotRewards(w, [this](Button* b) { return Press(b); })) return;
    if (Shown(gm->reviewPanel) && Press(refs_.reviewNoButton)) return;
    if (Shown(gm->unlockPanel) && Press(refs_.unlockCloseButton)) return;
    if (Shown(gm->foundBoxPanel) && Press(refs_.foundBoxYesButton)) return;
    if (CardPick::TakeOffered(refs_.cardManager, w)) return;
    if (Shown(gm->resultPanel)) {
        if (!snapshotTaken_) {
            const std::string& how = RunStats::Current().cause;
            Snapshot(w, how.empty() ? "death" : how.c_str());
        }
        if (w.frameCount() >= lastPress_ + 6) {
            // The boxes have paid by now; the restart's own save comes with the click.
            if (DataManager::instance) report_.goldGained = DataManager::instance->currentGold - runStartGold_;
            if (Press(refs_.restartButton) && clicked_) {
                finished_ = true;
                runs_.push_back(report_);
            }
        }
        return;
    }
    if (!GameManager::gameStart) {
        if (!started_ && !gm->cantOpenSetting() && !Shown(gm->gameTitlePanel)) {
            if (beforeStart && !shopped_) {
                beforeStart();
                // What the run gains is counted after the shopping.
                if (DataManager::instance) runStartGold_ = DataManager::instance->currentGold;
            }
            shopped_ = true;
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
