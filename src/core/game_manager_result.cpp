// Crediting a run: best distance, gates, double gold; the found-box offer, the result panel,
// and the unlock and review panels that a run may open at the next scene start.
#include "core/game_manager.h"

#include "core/player.h"
#include "data/data_manager.h"
#include "data/gpgs_manager.h"
#include "data/save_and_load.h"
#include "data/settings.h"
#include "core/run_stats.h"
#include "rewards/boxcard_manager.h"
#include "shop/shop_manager.h"
#include "sound/sound_manager.h"
#include "text/translate.h"

using namespace engine;

namespace {
constexpr float kConfettiFromTop = 0.92f;  // of the view's half height, above its centre
}

// Reads the unlock text that SetResultText switches on when it credits a gate, so the number is
// right only after SetResultText has run.
int GameManager::ResultSoundNumber() const {
    return result_equippedmentUnlockText && result_equippedmentUnlockText->enabled() ? 1 : 0;
}

// Reached both from the delayed call after a death and straight from ClickGiveUpButton. Crediting
// comes first, since the sound number and the confetti test below read what SetResultText leaves
// behind.
void GameManager::ShowResult() {
    SetResultText();
    SaveAndLoad::instance->TimeScaleStopController();
    // Until the first tutorial flag is set the box opens without an offer, whatever getBoxNumber
    // holds, even 0.
    if (!DataManager::instance->tutorial[0]) {
        if (boxcardManager) boxcardManager->ShowBox(getBoxNumber, true);
    } else if (getBoxNumber >= 1) {
        if (foundBoxPanel) foundBoxPanel->SetActive(true);
    } else {
        if (auto* s = Sound()) s->ResultSound(ResultSoundNumber());
        if (resultPanel) resultPanel->SetActive(true);
        if (unlockPanelOpen && confettiParticle) {
            // From just under the top of the view as it is now: after the death zoom the
            // camera shows less, and the burst's place in the unzoomed view lies above it.
            if (Camera* cam = world().mainCamera()) {
                const Vec3 c = cam->transform().position();
                confettiParticle->transform().localPosition = {c.x, c.y + cam->orthographicSize * kConfettiFromTop, 0};
            }
            confettiParticle->SetActive(true);
        }
    }
}

// Has lasting effects besides filling in texts: it must run once per run, because another call
// would add the run's gold to the balance again.
void GameManager::SetResultText() {
    DataManager& d = *DataManager::instance;
    if (result_currentDistance) result_currentDistance->text = FormatWhole(distance) + "m";
    // The leaderboard only ever gets runs played at the game's own speed.
    CreditRankedRun(world().prefs, d.farthestDistance, distance, stats.gameSpeed);
    // Only a strictly longer run is a record. CreditRankedRun is called before this so that it is
    // handed the earlier best.
    if (distance > d.farthestDistance) {
        d.farthestDistance = distance;
        if (result_bestRecordText) result_bestRecordText->SetEnabled(true);
    }
    // Past the last listed gate there is nothing more to credit.
    while (d.gateLevel >= 0 && static_cast<size_t>(d.gateLevel) < nextGateDistance.size() &&
           distance >= nextGateDistance[static_cast<size_t>(d.gateLevel)]) {
        // One run can credit several gates. With gates at 100, 300 and 600, a stored level of 0
        // and a distance of 350, the loop stops at level 2 and the text below names 600.
        d.gateLevel += 1;
        if (result_equippedmentUnlockText) result_equippedmentUnlockText->SetEnabled(true);
        // Static, and left alone by Awake, so it outlives the scene reload and OpenUnlockPanel
        // finds it in the next Start.
        unlockPanelOpen = true;
    }
    if (result_nextLevelDistance) {
        if (d.gateLevel < gateMaxLevel && static_cast<size_t>(d.gateLevel) < nextGateDistance.size())
            result_nextLevelDistance->text = FormatWhole(nextGateDistance[static_cast<size_t>(d.gateLevel)]) + "m";
        else
            SetLocalized(result_nextLevelDistance, "Unlock All Stuff!", "모든 아이템을 열었습니다!",
                         "Deblocați toate lucrurile!", "解锁所有的东西！",
                         shopManager ? shopManager->arialFont : FontFace::Chinese);
    }
    if (x2goldLine) x2goldLine->SetActive(true);
    if (x2goldButton) x2goldButton->SetActive(false);
    Player* p = player ? player->GetComponent<Player>() : nullptr;
    double runGold = p ? p->sumOfGoldThisRound : 0;
    d.currentGold += runGold;
    resultCredited = true;
    SetGoldText();
    runGold *= 2;
    if (p) p->sumOfGoldThisRound = runGold;
    if (result_GoldText) result_GoldText->text = FormatWhole(runGold);
}

void GameManager::YesSeeAdsAndOpenBox() {
    if (auto* s = Sound()) s->ClickSound();
    if (foundBoxPanel) foundBoxPanel->SetActive(false);
    if (boxcardManager) boxcardManager->ShowBox(getBoxNumber, true);
}

// Takes up the direct branch of ShowResult after the offer is declined. Crediting was done before
// the offer appeared, so it is not repeated here.
void GameManager::NoOpenBoxAndShowResultPanel() {
    if (auto* s = Sound()) s->ClickSound();
    if (foundBoxPanel) foundBoxPanel->SetActive(false);
    if (auto* s = Sound()) s->ResultSound(ResultSoundNumber());
    if (resultPanel) resultPanel->SetActive(true);
}

void GameManager::OpenUnlockPanel() {
    // The flag is cleared only when the panel is due: while the second tutorial flag is unset, an
    // unlock stays pending for a later scene start. Several gates credited in one run still give a
    // single panel.
    if (unlockPanelOpen && DataManager::instance->tutorial[1]) {
        SetUnlockText();
        unlockPanelOpen = false;
        if (unlockPanel) unlockPanel->SetActive(true);
    }
}

void GameManager::SetUnlockText() {
    if (!unlockText) return;
    if (SaveAndLoad::languageNum == 3 && shopManager) unlockText->font = shopManager->arialFont;
    unlockText->text = ByLanguage("New Item unlocked!", "새로운 아이템이 언락됨!", "Echipament deblocat!", "解锁新装备!");
}

void GameManager::CloseUnlockPanel() {
    if (auto* s = Sound()) s->ClickSound();
    if (unlockPanel) unlockPanel->SetActive(false);
}

void GameManager::OpenReviewPanel() {
    DataManager& d = *DataManager::instance;
    // Both limits must be met: 7 plays with a play time of 900 is not enough, 8 plays with 600 is.
    // The flag kept in DataManager makes this a one-time question, spent on opening whatever the
    // player answers.
    if (!d.reviewPanelOpen && d.playNumber >= 8 && d.sumOfPlayTime >= 600) {
        SetReviewText();
        d.reviewPanelOpen = true;
        if (reviewPanel) reviewPanel->SetActive(true);
    }
}

void GameManager::SetReviewText() {
    if (SaveAndLoad::languageNum == 3 && shopManager)
        for (Text* t : {reviewExplanationText, yesReviewText, noReviewText})
            if (t) t->font = shopManager->arialFont;
    if (reviewExplanationText) reviewExplanationText->text = ByLanguage("Rate us!", "리뷰 남겨줄래?", "Ne evalua!", "给我们评分!");
    if (yesReviewText) yesReviewText->text = ByLanguage("Yes!", "응!", "Da!", "是!");
    if (noReviewText) noReviewText->text = ByLanguage("Nope", "아니오", "Nu", "没有");
}

// Searching backwards from position 0 can match only at the very start, so the address check is a
// prefix test. Any other address is skipped, yet the panel still closes.
void GameManager::YesReview() {
    // Only an https address from the content files is opened.
    if (world().host && storePageUrl.rfind("https://", 0) == 0) world().host->OpenURL(storePageUrl);
    if (auto* s = Sound()) s->ClickSound();
    if (reviewPanel) reviewPanel->SetActive(false);
}

void GameManager::NoReview() {
    if (auto* s = Sound()) s->ClickSound();
    if (reviewPanel) reviewPanel->SetActive(false);
}

void GameManager::PostRank() {
    if (auto* s = Sound()) s->ClickSound();
    if (GPGSManager::instance) GPGSManager::instance->PostRankScoreToLeaderBoard();
}
