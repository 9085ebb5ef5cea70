#pragma once
// How the pilot takes a card from the level-up panel: the first offered card in a stated
// preference order, or (with `random`) one of the offered cards drawn from the pilot's
// own seeded stream, so the run's own random draws stay as they are.
#include "engine/engine.h"
#include "mutations/card_list.h"

#include <array>

class CardManager;

namespace scene {

struct CardPick {
    // Defences and food first, then the weapons that feed the maggot, the one-off cards last.
    static constexpr std::array<cards::Card, cards::kCardCount> kPreference = {
        cards::Card::Carapace,     cards::Card::Magnet,          cards::Card::HedgehogSpines,
        cards::Card::Tongue,       cards::Card::SlowerDrain,     cards::Card::FoodHealth,
        cards::Card::OrbitingSpines, cards::Card::ThirdEye,      cards::Card::Scarabs,
        cards::Card::Infestor,     cards::Card::Overseer,        cards::Card::RottenMaggot,
        cards::Card::OrbitingTeratomas, cards::Card::UnicornHorn, cards::Card::Syringe,
        cards::Card::FoodExp,      cards::Card::ExtraLife,       cards::Card::RainOfFlesh,
        cards::Card::PuffRefill,   cards::Card::GoldDrop,        cards::Card::MotherMaggot,
    };
    static constexpr bool RanksEveryCardOnce() {
        for (int n = 0; n < cards::kCardCount; ++n) {
            int seen = 0;
            for (cards::Card c : kPreference) seen += cards::Number(c) == n ? 1 : 0;
            if (seen != 1) return false;
        }
        return true;
    }
    static bool random;  // set by the command line's --random-cards

    // The card to take among those shown, or -1 when no panel is waiting for a tap.
    static int Choose(const CardManager& cards, engine::World& w);
    // Taps that card; true when the panel took the tap.
    static bool TakeOffered(CardManager* cards, engine::World& w);
};

static_assert(CardPick::RanksEveryCardOnce(), "the pilot's preference must rank every card once");

} // namespace scene
