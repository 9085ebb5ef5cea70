/*
 * Plays the game through its own buttons and pointer, and reports each run as JSON. Think is the
 * per-frame entry: it begins a run when needed, deals with any open panel, shops and starts from
 * the menu, and otherwise passes to Steer, which holds or releases the pointer. Taps go through
 * Press, which spaces them out, so a step may take several frames to complete. Snapshot fills the
 * report when the result panel appears, and the report joins the list once the restart tap has
 * landed.
 */
#include "scene/autopilot.h"

#include "core/game_manager.h"
#include "core/player.h"
#include "core/run_stats.h"
#include "data/data_manager.h"
#include "mutations/card_manager.h"
#include "scene/autopilot_rewards.h"
#include "scene/card_pick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

using namespace engine;

namespace scene {

namespace {
bool Shown(GameObject* o) { return o && o->activeInHierarchy(); }

// Writes the counts in the map's sorted key order, for example {"coin": 3, "meat": 1}; an empty
// map gives {}. Keys are written as they stand, so they must be plain names.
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

// Folds the runs into one object: distances, gold, frames and counts are summed, level is the
// highest reached, game speed the lowest, and cause is that of the last run. Runs of 100 and 250
// metres give a distance of 350 and a best_distance of 250.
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
        total.gameSpeed = std::min(total.gameSpeed, r.gameSpeed);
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
        // The last character is the newline that ToJson ends with; dropping it lets the comma or
        // bracket follow the brace directly.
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
      << ",\n  \"spawned\": " << JsonMap(total.spawned) << ",\n  \"eaten\": " << JsonMap(total.eaten);
    if (total.gameSpeed != 1) o << ",\n  \"game_speed\": " << ShortestText(total.gameSpeed);
    o << "\n}\n";
    return o.str();
}

std::string RunReport::ToJson() const {
    std::ostringstream o;
    o << "{\n  \"seed\": " << seed << ",\n  \"distance\": " << FormatWhole(distance) << ",\n  \"gold\": "
      << FormatWhole(gold) << ",\n  \"level\": " << level << ",\n  \"cards\": [";
    for (size_t i = 0; i < cards.size(); ++i) o << (i ? ", " : "") << cards[i];
    o << "],\n  \"revives_used\": " << revivesUsed << ",\n  \"cause\": \"" << cause << "\",\n  \"frames\": " << frames
      << ",\n  \"wall_seconds\": " << ShortestText(wallSeconds) << ",\n  \"spawned\": " << JsonMap(spawned)
      << ",\n  \"eaten\": " << JsonMap(eaten) << ",\n  \"gold_gained\": " << ShortestText(goldGained)
      << ",\n  \"hits\": " << JsonMap(hits) << ",\n  \"killed_by\": \"" << killedBy << "\"";
    // Written only when the speed differs from 1, so reports of runs at normal speed lack the key.
    if (gameSpeed != 1) o << ",\n  \"game_speed\": " << ShortestText(gameSpeed);
    o << "\n}\n";
    return o.str();
}

Autopilot::Autopilot(SceneRefs& refs, Settings settings)
    : refs_(refs), settings_(std::move(settings)), dice_(settings_.seed) {}

// True means the button is on screen and has the pilot's attention, not that it was clicked:
// during the wait between taps it also returns true, so the caller stops there and tries again
// next frame. Whether the tap landed is in clicked_.
bool Autopilot::Press(Button* b) {
    if (!b || !b->gameObject().activeInHierarchy()) return false;
    World& w = b->world();
    // A finger does not tap twice in the same instant: leave a few frames between presses.
    clicked_ = false;
    // After a tap on frame 100, the next can land on frame 106 at the earliest.
    if (w.frameCount() < lastPress_ + 6) return true;
    lastPress_ = w.frameCount();
    // While watching, nothing is clicked: the tap counts as landed only if this button is among
    // those pressed this frame.
    if (replayPresses_) {
        clicked_ = std::find(replayPresses_->begin(), replayPresses_->end(), b) != replayPresses_->end();
        return true;
    }
    if (onPress) onPress(w.frameCount(), *b);
    clicked_ = b->Click();
    return true;
}

void Autopilot::Snapshot(World& w, const char* cause) {
    GameManager* gm = refs_.gameManager;
    if (!gm) return;
    report_.distance = gm->distance;
    report_.gold = refs_.player ? refs_.player->sumOfGoldThisRound : 0;
    report_.level = gm->level();
    const RunStats& s = gm->stats;
    report_.cards = s.cards;
    report_.revivesUsed = s.revivesUsed;
    report_.gameSpeed = s.gameSpeed;
    report_.spawned = s.spawned;
    report_.eaten = s.eaten;
    report_.cause = cause;
    // A recent hit found by Steer keeps the blame; a death without one is put down to the drain.
    if (report_.killedBy.empty()) report_.killedBy = report_.cause == "death" ? "drain" : "";
    report_.frames = w.frameCount() - runStartFrame_;
    report_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - runStartWall_).count();
    if (DataManager::instance) report_.goldGained = DataManager::instance->currentGold - runStartGold_;
    snapshotTaken_ = true;
}

// Resets what belongs to one run and notes the starting frame, gold and clock, from which Snapshot
// takes differences. The dice are not reseeded, so later runs continue the same random sequence.
void Autopilot::BeginRun(World& w) {
    begun_ = true;
    started_ = finished_ = snapshotTaken_ = shopped_ = false;
    sceneLoads_ = w.sceneLoads();
    runStartFrame_ = w.frameCount();
    runStartGold_ = DataManager::instance ? DataManager::instance->currentGold : 0;
    runStartWall_ = std::chrono::steady_clock::now();
    report_ = RunReport{};
    sight_.Forget();
    plan_ = {};
    holding_ = false;
    nextThink_ = 0;
    lastHealth_ = -1;
    lastHit_.clear();
}

// Follows presses made elsewhere by running the same decisions with Press in replay mode. The
// pointer to the caller's list is cleared afterwards, as it is only good for this call.
void Autopilot::Watch(World& w, const std::vector<Button*>& pressedThisFrame) {
    replayPresses_ = &pressedThisFrame;
    Think(w);
    replayPresses_ = nullptr;
}

void Autopilot::Think(World& w) {
    InputState& in = w.input();
    // The finger is lifted at the start of each frame and only Steer puts it down again, so it is
    // never held while a panel is being handled.
    in.pointerHeld = false;
    // The restart's reload has built a fresh scene: the next run begins on the same record.
    if (!begun_ || (finished_ && w.sceneLoads() != sceneLoads_)) BeginRun(w);
    GameManager* gm = refs_.gameManager;
    if (!gm || finished_) return;

    // Panels first, in the order a player would meet them.
    if (Shown(gm->gameTitlePanel) && Press(refs_.titleCloseButton)) return;
    // The reward panels tap through Press as well, and so share its spacing and replay.
    if (PilotRewards(w, [this](Button* b) { return Press(b); })) return;
    if (Shown(gm->reviewPanel) && Press(refs_.reviewNoButton)) return;
    if (Shown(gm->unlockPanel) && Press(refs_.unlockCloseButton)) return;
    if (Shown(gm->foundBoxPanel)) {
        const bool open = settings_.policies.boxes->Open(w, refs_);
        if (Press(open ? refs_.foundBoxYesButton : refs_.foundBoxNoButton)) return;
    }
    // A level-up's cards: the card policy chooses, the finger taps it.
    if (CardManager* cm = refs_.cardManager) {
        // A pick outside the card list means there is nothing to choose, and the frame goes on to
        // the checks below.
        const int pick = settings_.policies.cards->Choose(*cm, w, gm->stats.cards);
        if (pick >= 0 && pick < static_cast<int>(cm->cardList.size())) {
            GameObject* card = cm->cardList[static_cast<size_t>(pick)].cardGameObject;
            if (card && Press(card->GetComponent<Button>())) return;
        }
    }
    if (Shown(gm->resultPanel)) {
        // Taken once, on the first frame the result is seen; only the gold gained is refreshed
        // later.
        if (!snapshotTaken_) {
            const std::string& how = gm->stats.cause;
            Snapshot(w, how.empty() ? "death" : how.c_str());
        }
        // The spacing is tested here as well, so the gold is read again just when a tap can land.
        if (w.frameCount() >= lastPress_ + 6) {
            // The boxes have paid by now; the restart's own save comes with the click.
            if (DataManager::instance) report_.goldGained = DataManager::instance->currentGold - runStartGold_;
            // Press alone is also true while waiting, so clicked_ is needed to store the run once,
            // with a restart that really happened.
            if (Press(refs_.restartButton) && clicked_) {
                finished_ = true;
                runs_.push_back(report_);
            }
        }
        return;
    }
    if (!GameManager::gameStart) {
        if (!started_ && !gm->cantOpenSetting() && !Shown(gm->gameTitlePanel)) {
            if (!shopped_) {
                const double before = DataManager::instance ? DataManager::instance->currentGold : 0;
                if (settings_.policies.shop->Shop(w, refs_)) return;
                // What the shopping spends is not the run's: the run's gain is counted
                // from what is left.
                if (DataManager::instance) runStartGold_ -= before - DataManager::instance->currentGold;
                shopped_ = true;
            }
            // Stays false until the start tap lands; after that the pilot only waits for
            // gameStart.
            started_ = Press(refs_.startButton) && clicked_;
        }
        return;
    }
    if (gm->gameOver || !refs_.player) return;

    Steer(w);
}

// Runs every frame of play. The order matters: a loss of health is judged against the previous
// look before Look replaces it, and the pointer is set last, from the newest plan.
void Autopilot::Steer(World& w) {
    GameManager* gm = refs_.gameManager;
    InputState& in = w.input();
    const Vec3 me = refs_.player->transform().position();
    const uint64_t frame = w.frameCount();

    // A fall in health beyond the drain's is a hit: blame what the last look put nearest.
    const float dt = w.deltaTime() > 0 ? w.deltaTime() : 1.0f / 60;
    // A negative lastHealth_ marks a run's first frame, with nothing to compare. A step from 300
    // to 299.5 passes as drain, while one from 300 to 290 is a hit.
    if (lastHealth_ >= 0 && gm->currentHealth < lastHealth_ - 0.9f) {
        // Nothing harmful touching: the drain's own step.
        const std::string who = sight_.Culprit(me.y, dt);
        if (!who.empty()) {
            report_.hits[who] += 1;
            lastHit_ = who;
            lastHitFrame_ = frame;
        }
    }
    lastHealth_ = gm->currentHealth;
    // Blame lasts three seconds, about 180 frames at 60 per second; after that a death is no
    // longer laid to that hit.
    report_.killedBy = !lastHit_.empty() && frame < lastHitFrame_ + static_cast<uint64_t>(3.0f / dt) ? lastHit_ : "";

    const pilot::Situation seen = sight_.Look(w, refs_);
    const pilot::Skill& skill = settings_.skill;
    // The plan is renewed only once per reaction time and kept in between, though looking and
    // pointer control go on each frame.
    if (frame >= nextThink_) {
        pilot::PlanWeights weights;
        weights.lookAheadSeconds = skill.lookAheadSeconds;
        weights.safetyMargin = skill.safetyMargin;
        plan_ = pilot::ChoosePlan(seen, weights);
        if (dice_.Unit() < skill.mistakeChance) {
            // A slip: the finger goes somewhere else until the next look.
            const float wrong = seen.minY + static_cast<float>(dice_.Unit()) * (seen.maxY - seen.minY);
            // The wrong height is scored like any other, so plan_.harm matches where the finger is
            // really going. With bounds of -2.4 and 3, a draw of 0.5 gives 0.3.
            plan_ = pilot::Evaluate(seen, weights, wrong);
        }
        // With a reaction of 0.25 seconds at 60 frames per second the next plan comes 15 frames
        // later; the minimum of 1 keeps a very short reaction from giving no wait at all.
        nextThink_ = frame + std::max<uint64_t>(1, static_cast<uint64_t>(std::lround(skill.reactionSeconds / dt)));

        // The puff stops the drain and races ahead, so it pays most when health is low; before
        // that only for a heavy hit that cannot be dodged or a crowd of armoured soldiers ahead
        // that it would swallow whole.
        int armoured = 0;
        for (const pilot::Thing& t : seen.things)
            if (t.kind == pilot::Thing::Kind::Armoured && t.pos.x > seen.x) ++armoured;
        // At a maximum health of 300, the best plan must still cost more than 60 to count as a
        // heavy hit.
        const bool unavoidable = plan_.harm > 0.2f * gm->maxHealth && !seen.invulnerable;
        if (gm->currentPuffNumber >= 1 && !seen.invulnerable &&
            (unavoidable || seen.health < 0.35f || armoured >= 3))
            Press(refs_.puffButton);
    }
    // The current height is compared with the planned one each frame, and the last hold state goes
    // in as well, so the choice can depend on it.
    holding_ = pilot::HoldToward(me.y, plan_.targetY, holding_);
    in.pointerHeld = holding_;
}

} // namespace scene
