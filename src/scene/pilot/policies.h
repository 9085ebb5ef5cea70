#pragma once
// The pilot's choices between runs and at level-ups, each behind a small interface so that
// the cards, the shop and the boxes bring their own when they have them. The defaults say
// in one line what they do; a report names the policies it was made with.
#include "engine/engine.h"
#include "scene/scene.h"

#include <memory>
#include <string>
#include <vector>

namespace scene::pilot {

// The level-up: three cards shown, one taken. Returns an index into `offered`.
class CardPolicy {
public:
    virtual ~CardPolicy() = default;
    virtual std::string name() const = 0;
    virtual size_t Pick(const std::vector<int>& offered, const std::vector<int>& taken) = 0;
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

// A found box on the result screen or the box panel: open it or not.
class BoxPolicy {
public:
    virtual ~BoxPolicy() = default;
    virtual std::string name() const = 0;
    virtual bool Open(engine::World& w, SceneRefs& refs) = 0;
};

// Default level-up choice: the card it has taken least so far (spreading the picks shows
// every card's effect in a report), the leftmost among equals.
class SpreadCards : public CardPolicy {
public:
    std::string name() const override { return "spread"; }
    size_t Pick(const std::vector<int>& offered, const std::vector<int>& taken) override;
};

// Default shopping: buys nothing and keeps the hat it wears, so a report of today's game
// shows the run itself; the shop brings the policy that spends.
class KeepGold : public ShopPolicy {
public:
    std::string name() const override { return "keep-gold"; }
    bool Shop(engine::World&, SceneRefs&) override { return false; }
};

// Default boxes: every box is opened, as nearly every player does.
class OpenEveryBox : public BoxPolicy {
public:
    std::string name() const override { return "open-every-box"; }
    bool Open(engine::World&, SceneRefs&) override { return true; }
};

struct Policies {
    std::shared_ptr<CardPolicy> cards = std::make_shared<SpreadCards>();
    std::shared_ptr<ShopPolicy> shop = std::make_shared<KeepGold>();
    std::shared_ptr<BoxPolicy> boxes = std::make_shared<OpenEveryBox>();
};

} // namespace scene::pilot
