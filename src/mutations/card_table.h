#pragma once
// cards.json: one row per card of card_list.h, keyed by the card's key. The row is the
// card manager's own data (CardManager::cardProperty holds the rows in card order).
#include "content/types.h"
#include "mutations/card_list.h"

#include <array>
#include <string>
#include <vector>

struct CardProperty {
    content::Text name;
    content::Text explanation;  // what the next pick does
    int maxCardLevel = 1;       // no longer drawn once currentCardLevel reaches it
    float increaseAmount = -1;  // cards with a Factor or Step amount only
    // The skill object's look at each level 0 .. maxCardLevel - 1 (cards with LevelLooks).
    std::vector<std::string> sprites;
    std::string art;            // the picture on the card's face
    // Not content: how often the card was applied in this run.
    int currentCardLevel = 0;
};
void Describe(content::Schema<CardProperty>& s);

struct CardTable {
#define QUORVELLE_CARD_ROW(id, key, looks, amount, cap) CardProperty id;
    QUORVELLE_CARDS(QUORVELLE_CARD_ROW)
#undef QUORVELLE_CARD_ROW
    // The rows in card order.
    std::vector<CardProperty> InOrder() const;
};
void Describe(content::Schema<CardTable>& s);

// Keeps the table's registration linked in.
bool CardTableRegistered();
