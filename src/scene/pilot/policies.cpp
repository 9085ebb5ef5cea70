#include "scene/pilot/policies.h"

#include "mutations/card_manager.h"
#include "scene/card_pick.h"
#include "scene/shopping_policy.h"
#include "core/game_manager.h"

#include <algorithm>

namespace scene::pilot {

std::string PreferredCards::name() const { return CardPick::random ? "random" : "preference"; }

int PreferredCards::Choose(const CardManager& cards, engine::World& w, const std::vector<int>&) {
    return CardPick::Choose(cards, w);
}

int SpreadCards::Choose(const CardManager& cm, engine::World& w, const std::vector<int>& taken) {
    // Only when the preferred pick says a panel waits for a tap.
    if (CardPick::Choose(cm, w) < 0) return -1;
    const auto& shown = cm.selectedCardNumber();
    int best = -1;
    long bestCount = 0;
    for (int k = 0; k < cm.shownCards(); ++k) {
        const int card = shown[static_cast<size_t>(k)];
        const long n = std::count(taken.begin(), taken.end(), card);
        if (best < 0 || n < bestCount) {
            best = card;
            bestCount = n;
        }
    }
    return best;
}

std::shared_ptr<CardPolicy> CardPolicyByName(const std::string& name) {
    if (name == "preference" || name == "random") return std::make_shared<PreferredCards>();
    if (name == "spread") return std::make_shared<SpreadCards>();
    return nullptr;
}

bool ShopLikeAPlayerPolicy::Shop(engine::World&, SceneRefs& refs) {
    // All of it happens in one go, between two frames, as the policy buys through the
    // shop's own buttons' operations; nothing is left for a later frame.
    if (refs.gameManager && refs.gameManager->shopManager) ShopLikeAPlayer(*refs.gameManager->shopManager);
    return false;
}

} // namespace scene::pilot
