/*
 * Finds the one button that moves a tutorial, box or supply panel along and hands it to the
 * caller's press. The tutorial is looked at first, then the box panels, then the depot, and the
 * first that applies ends the call, so this order decides which wins when several are up.
 */
#include "scene/autopilot_rewards.h"

#include "core/game_manager.h"
#include "data/data_manager.h"
#include "rewards/boxcard_manager.h"
#include "rewards/tutorial_manager.h"
#include "rewards/iap_manager.h"

using namespace engine;

namespace scene {

namespace {
bool Shown(const GameObject* o) { return o && o->activeInHierarchy(); }

template <class T>
T* Find(World& w, const char* name) {
    GameObject* o = w.Find(name);
    return o ? o->GetComponent<T>() : nullptr;
}

// Null when the root, the child or its Button is missing, so press can be handed null.
Button* ButtonAt(GameObject* root, const char* path) {
    if (!root) return nullptr;
    Transform* t = root->transform().Find(path);
    return t ? t->gameObject().GetComponent<Button>() : nullptr;
}
} // namespace

bool PilotRewards(World& w, const std::function<bool(Button*)>& press) {
    if (auto* tm = Find<TutorialManager>(w, "TutorialManager")) {
        const int step = tm->ShownStep();
        if (step == 0 && Shown(tm->tutorialStartButton))
            return press(tm->tutorialStartButton->GetComponent<Button>());
        if (step >= 0) return press(tm->tutorialList[static_cast<size_t>(step)].button);
    }
    if (auto* bm = Find<BoxcardManager>(w, "BoxcardManager")) {
        if (Shown(bm->showBoxPanel)) return press(ButtonAt(bm->showBoxPanel, "Card/Box"));
        if (Shown(bm->boxcardPanel)) {
            for (auto& card : bm->boxcardList)
                if (card.cardButton && card.cardButton->interactable) return press(card.cardButton);
            // While cards turn, the call returns true without a press, which holds the pilot back.
            // Close is pressed only once no card can be tapped and the turning has ended.
            if (bm->turning()) return true;
            return press(bm->closeButton);
        }
    }
    // In the menu, a free box from the depot is taken as soon as it is due.
    GameObject* depot = w.Find("SupplyPanel");
    auto* iap = Find<IAPManager>(w, "IAPManager");
    auto* gm = Find<GameManager>(w, "GameManager");
    const bool inMenu = gm && !GameManager::gameStart && !gm->cantOpenSetting() && !gm->gameOver &&
                        DataManager::instance && DataManager::instance->tutorial[0];
    const bool due = iap && iap->supplyAdsButton && iap->supplyAdsButton->interactable;
    if (depot) return press(due ? ButtonAt(depot, "Card/TakeBox") : ButtonAt(depot, "Card/Close"));
    // Opens the depot only when a box is due; opened at other times, the branch above would just
    // close it again.
    if (inMenu && due && !Shown(gm->gameTitlePanel)) {
        GameObject* open = w.Find("SupplyButton");
        return open && press(open->GetComponent<Button>());
    }
    return false;
}

} // namespace scene
