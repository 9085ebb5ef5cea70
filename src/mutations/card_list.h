#pragma once
// Every mutation card, declared once. The card number is the place in this list; the
// content file, its checks, the panel the scene builds, the card effects and the pilot's
// preference all iterate it.
//
// One entry: X(Id, "key", looks, amount, cap)
// - Id: the name in code (Card::Id) and of the effect CardManager::Apply##Id(level).
// - key: the card's object key in cards.json.
// - looks: LevelLooks when the card swaps its skill object's sprite per level, so the
//   content needs one sprite per reachable level; NoLooks otherwise.
// - amount: what increaseAmount means: Factor (a multiplier below 1, raised to the power
//   of the level), Step (a positive increment per pick) or Unused.
// - cap: the highest maxCardLevel the card's objects allow (three horns, three orbiters);
//   0 for no limit.
#include <array>
#include <string_view>

#define QUORVELLE_CARDS(X)                                          \
    X(Carapace, "carapace", LevelLooks, Factor, 0)                  \
    X(SlowerDrain, "slowerDrain", NoLooks, Factor, 0)               \
    X(FoodHealth, "foodHealth", NoLooks, Step, 0)                   \
    X(FoodExp, "foodExp", NoLooks, Step, 0)                         \
    X(GoldDrop, "goldDrop", NoLooks, Step, 0)                       \
    X(UnicornHorn, "unicornHorn", NoLooks, Unused, 3)               \
    X(HedgehogSpines, "hedgehogSpines", LevelLooks, Unused, 0)      \
    X(Tongue, "tongue", NoLooks, Unused, 0)                         \
    X(Syringe, "syringe", LevelLooks, Unused, 0)                    \
    X(Scarabs, "scarabs", NoLooks, Unused, 0)                       \
    X(RottenMaggot, "rottenMaggot", LevelLooks, Unused, 0)          \
    X(ThirdEye, "thirdEye", NoLooks, Unused, 0)                     \
    X(Magnet, "magnet", LevelLooks, Unused, 0)                      \
    X(Overseer, "overseer", NoLooks, Unused, 0)                     \
    X(Infestor, "infestor", NoLooks, Unused, 0)                     \
    X(OrbitingTeratomas, "orbitingTeratomas", NoLooks, Unused, 3)   \
    X(OrbitingSpines, "orbitingSpines", NoLooks, Unused, 3)         \
    X(MotherMaggot, "motherMaggot", NoLooks, Unused, 0)             \
    X(RainOfFlesh, "rainOfFlesh", NoLooks, Unused, 0)               \
    X(ExtraLife, "extraLife", NoLooks, Unused, 0)                   \
    X(PuffRefill, "puffRefill", NoLooks, Unused, 0)

namespace cards {

enum class Looks { NoLooks, LevelLooks };
enum class Amount { Unused, Factor, Step };

enum class Card : int {
#define QUORVELLE_CARD_ENUM(id, key, looks, amount, cap) id,
    QUORVELLE_CARDS(QUORVELLE_CARD_ENUM)
#undef QUORVELLE_CARD_ENUM
};

struct CardKind {
    std::string_view key;
    Looks looks;
    Amount amount;
    int cap;
};

inline constexpr std::array kCardKinds = {
#define QUORVELLE_CARD_KIND(id, key, looks, amount, cap) CardKind{key, Looks::looks, Amount::amount, cap},
    QUORVELLE_CARDS(QUORVELLE_CARD_KIND)
#undef QUORVELLE_CARD_KIND
};

inline constexpr int kCardCount = static_cast<int>(kCardKinds.size());
constexpr int Number(Card c) { return static_cast<int>(c); }

} // namespace cards
