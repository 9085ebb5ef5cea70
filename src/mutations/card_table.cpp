/*
 * Reads the card rows from cards.json and rejects those that do not fit what card_list.h says
 * about each card. Registration at static initialisation ties the file to CardTable, whose schema
 * runs the general field limits and then CheckCard per row. Rows, kinds and card numbers share one
 * order, which InOrder passes on as a vector.
 */
#include "mutations/card_table.h"

#include "content/registry.h"
#include "content/schema.h"

#include <cmath>

void Describe(content::Schema<CardProperty>& s) {
    s.Field("name", &CardProperty::name).NotEmpty();
    s.Field("explanation", &CardProperty::explanation).NotEmpty();
    s.Field("maxCardLevel", &CardProperty::maxCardLevel).Range(1, 20);
    s.Field("increaseAmount", &CardProperty::increaseAmount).Optional();
    s.Field("sprites", &CardProperty::sprites).Optional().Each(content::NotEmpty());
    s.Field("art", &CardProperty::art).NotEmpty();
}

namespace {
// Member pointers generated from the same list as kCardKinds, so index i names the same card in
// both.
constexpr CardProperty CardTable::* kRows[] = {
#define QUORVELLE_CARD_MEMBER(id, key, looks, amount, cap) &CardTable::id,
    QUORVELLE_CARDS(QUORVELLE_CARD_MEMBER)
#undef QUORVELLE_CARD_MEMBER
};
static_assert(std::size(kRows) == cards::kCardCount);

// The rules a row must meet because of what its card does with it.
void CheckCard(const cards::CardKind& kind, const CardProperty& c, const content::Node& n) {
    using cards::Amount;
    using cards::Looks;
    if (kind.cap > 0 && c.maxCardLevel > kind.cap)
        n.Key("maxCardLevel").Fail("must be at most " + std::to_string(kind.cap) + " (the card has that many objects)");
    // Written as a negated range so that NaN, which fails every comparison, is rejected too.
    if (kind.amount == Amount::Factor && !(c.increaseAmount > 0 && c.increaseAmount < 1))
        n.Key("increaseAmount").Fail("must be a factor between 0 and 1, both excluded");
    if (kind.amount == Amount::Step && !(c.increaseAmount > 0 && std::isfinite(c.increaseAmount)))
        n.Key("increaseAmount").Fail("must be > 0");
    // -1 is the field's default and so stands for an amount left out of the content.
    if (kind.amount == Amount::Unused && c.increaseAmount != -1)
        n.Key("increaseAmount").Fail("is not used by this card; leave it out");
    const size_t looks = c.sprites.size();
    // Sprites are indexed by level from 0, so a maximum of 4 needs exactly four, for levels 0 to
    // 3.
    if (kind.looks == Looks::LevelLooks && looks != static_cast<size_t>(c.maxCardLevel))
        n.Key("sprites").Fail("has " + std::to_string(looks) + " sprites; needs one per level (" +
                              std::to_string(c.maxCardLevel) + ")");
    if (kind.looks == Looks::NoLooks && looks != 0) n.Key("sprites").Fail("this card has no level looks; leave it out");
}
} // namespace

std::vector<CardProperty> CardTable::InOrder() const {
    std::vector<CardProperty> out;
    out.reserve(cards::kCardCount);
    for (auto row : kRows) out.push_back(this->*row);
    return out;
}

void Describe(content::Schema<CardTable>& s) {
    for (int i = 0; i < cards::kCardCount; ++i) {
        const cards::CardKind kind = cards::kCardKinds[static_cast<size_t>(i)];
        // The check captures its own copy of kind, so it does not depend on the loop's local
        // variable when it runs later.
        s.Field(std::string(kind.key), kRows[i]).Check([kind](const CardProperty& c, const content::Node& n) {
            CheckCard(kind, c, n);
        });
    }
}

namespace {
const bool kCardsRegistered = content::Registry::Add<CardTable>("cards.json");
} // namespace

bool CardTableRegistered() { return kCardsRegistered; }
