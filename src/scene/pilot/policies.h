#pragma once
// The pilot's choices between runs and at level-ups, each behind a small interface so that
// the cards, the shop and the boxes bring their own when they have them. The defaults say
// in one line what they do; a report names the policies it was made with.
#include "engine/engine.h"
#include "scene/scene.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CardManager;

namespace scene::pilot {

// The level-up: the panel's cards shown, one taken. Returns the number of the card to tap,
// or -1 while no panel waits for a tap (CardManager::shownCards is 0 or the cards are not
// yet tappable). `taken`: the cards of this run so far, in order.
class CardPolicy {
public:
    virtual ~CardPolicy() = default;
    virtual std::string name() const = 0;
    virtual int Choose(const CardManager& cards, engine::World& w, const std::vector<int>& taken) = 0;
};

// Between runs on the menu: what to buy and which hat to wear. Acts through the scene's
// buttons as a player would; returns true while it still has something to do (the pilot
// waits for it before pressing start).
class ShopPolicy {
public:
    virtual ~ShopPolicy() = default;
    virtual std::string name() const = 0;
    virtual bool Shop(engine::World& w, SceneRefs& refs) = 0;
};

// A found box at the end of a run: open it or not. (The box panels, the tutorial and the
// supply depot's free box are the rewards' own hands, scene/autopilot_rewards.h.)
class BoxPolicy {
public:
    virtual ~BoxPolicy() = default;
    virtual std::string name() const = 0;
    virtual bool Open(engine::World& w, SceneRefs& refs) = 0;
};

// Default level-up choice, the cards' own: the first offered card in the pilot's stated
// preference order (defences and food first, the one-off cards last; scene/card_pick.h),
// or with --random-cards one drawn from a stream of its own.
class PreferredCards : public CardPolicy {
public:
    std::string name() const override;
    int Choose(const CardManager& cards, engine::World& w, const std::vector<int>& taken) override;
};

// For the balance report: the offered card taken least so far in this run, the leftmost
// among equals, so every card turns up in some runs and its effect on distance shows.
class SpreadCards : public CardPolicy {
public:
    std::string name() const override { return "spread"; }
    int Choose(const CardManager& cards, engine::World& w, const std::vector<int>& taken) override;
};

// "preference" (the default, or "random" under --random-cards) or "spread"; null for
// another name.
std::shared_ptr<CardPolicy> CardPolicyByName(const std::string& name);

// Default shopping: buys nothing and keeps the hat it wears, so a report of today's game
// shows the run itself; the shop brings the policy that spends.
class KeepGold : public ShopPolicy {
public:
    std::string name() const override { return "keep-gold"; }
    bool Shop(engine::World&, SceneRefs&) override { return false; }
};

// Spends the gold before every run as the shopping policy says (scene/shopping_policy.h):
// `--shop`, and the balance report's profiles.
class ShopLikeAPlayerPolicy : public ShopPolicy {
public:
    std::string name() const override { return "like-a-player"; }
    bool Shop(engine::World& w, SceneRefs& refs) override;
};

// Default boxes: every box is opened, as nearly every player does.
class OpenEveryBox : public BoxPolicy {
public:
    std::string name() const override { return "open-every-box"; }
    bool Open(engine::World&, SceneRefs&) override { return true; }
};

struct Policies {
    std::shared_ptr<CardPolicy> cards = std::make_shared<PreferredCards>();
    std::shared_ptr<ShopPolicy> shop = std::make_shared<KeepGold>();
    std::shared_ptr<BoxPolicy> boxes = std::make_shared<OpenEveryBox>();
};

} // namespace scene::pilot
