/*
 * Picks one of the cards offered on the level-up panel and clicks it. Choose yields a card number,
 * or -1 when the panel cannot take a tap, and TakeOffered uses that number as an index into the
 * manager's cardList.
 */
#include "scene/card_pick.h"

#include "mutations/card_manager.h"

using namespace engine;

namespace scene {

bool CardPick::random = false;

int CardPick::Choose(const CardManager& cm, World& w) {
    if (!cm.cardPanel || !cm.cardPanel->activeInHierarchy() || cm.shownCards() == 0 || !cm.buttonsInteractable()) return -1;
    const auto& shown = cm.selectedCardNumber();
    const int n = cm.shownCards();
    if (random) {
        // A stream of the pilot's own, seeded by the moment, so a seed still replays exactly.
        RandomSource r(0x9e3779b97f4a7c15ull ^ w.frameCount());
        return shown[static_cast<size_t>(r.Range(0, n))];
    }
    // Preference is the outer loop, so rank beats panel position: with Magnet shown first and
    // Carapace third, Carapace is returned.
    for (cards::Card c : kPreference)
        for (int k = 0; k < n; ++k)
            if (shown[static_cast<size_t>(k)] == cards::Number(c)) return shown[static_cast<size_t>(k)];
    return shown[0];
}

bool CardPick::TakeOffered(CardManager* cm, World& w) {
    if (!cm) return false;
    const int pick = Choose(*cm, w);
    if (pick < 0 || pick >= static_cast<int>(cm->cardList.size())) return false;
    GameObject* card = cm->cardList[static_cast<size_t>(pick)].cardGameObject;
    Button* b = card ? card->GetComponent<Button>() : nullptr;
    return b && b->Click();
}

} // namespace scene
