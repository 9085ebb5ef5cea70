// The rules of the reward tables: hat bounds inside the hat table and growing with the gate
// level, probabilities that leave room for hat cards, enough gold pictures for every
// multiplier, items and tutorial steps in their declared order with their texts, and store
// pages that are https addresses.
#include "rewards/reward_content.h"

#include "content/registry.h"

namespace rewards {

namespace {
// Hats 0..37 are normal hats, 38..74 gold hats.
constexpr int kFirstGoldHat = 38;
constexpr int kHats = 75;

std::string HttpsOnly(const std::optional<std::string>& u) {
    if (!u) return "";
    return u->rfind("https://", 0) == 0 && u->size() > 8 ? std::string() : std::string("must be an https:// address");
}

void CheckGrowing(const std::array<int, 8>& bounds, const content::Node& n) {
    for (size_t i = 1; i < bounds.size(); ++i)
        if (bounds[i] < bounds[i - 1]) n.Index(i).Fail("must not be below the bound of the gate level before");
}
} // namespace

void Describe(content::Schema<ItemContent>& s) {
    s.Field("kind", &ItemContent::kind).NotEmpty();
    s.Field("sprite", &ItemContent::sprite).NotEmpty();
    s.Field("name", &ItemContent::name).NotEmpty();
}

void Describe(content::Schema<BoxcardTable>& s) {
    using T = BoxcardTable;
    // Slower than this a turn takes longer than half a second: it no longer reads as a flip.
    s.Field("rotationSpeed", &T::rotationSpeed).Range(180, 7200);
    s.Field("goldProbability", &T::goldProbability).Range(0, 1);
    s.Field("consumableItemProbability", &T::consumableItemProbability).Range(0, 1);
    s.Field("minimumRewardGold", &T::minimumRewardGold).Positive();
    s.Field("hatValueBoundary", &T::hatValueBoundary).Each(content::Range(1, kFirstGoldHat));
    s.Field("goldHatValueBoundary", &T::goldHatValueBoundary).Each(content::Range(kFirstGoldHat + 1, kHats));
    s.Field("cardBG", &T::cardBG).Each(content::NotEmpty());
    s.Field("goldSprite", &T::goldSprite).MinSize(3).Each(content::NotEmpty());
    s.Field("items", &T::items);
    s.Field("closedBox", &T::closedBox).NotEmpty();
    s.Check([](const T& t, const content::Node& n) {
        if (t.goldProbability + t.consumableItemProbability > 1)
            n.Key("consumableItemProbability").Fail("plus goldProbability must not exceed 1 (the rest are hat cards)");
        CheckGrowing(t.hatValueBoundary, n.Key("hatValueBoundary"));
        CheckGrowing(t.goldHatValueBoundary, n.Key("goldHatValueBoundary"));
        for (size_t i = 0; i < t.items.size(); ++i)
            if (t.items[i].kind != kItemKeys[i])
                n.Key("items").Index(i).Key("kind").Fail(std::string("must be \"") + kItemKeys[i] +
                                                        "\": items are listed in kind order");
    });
}

void Describe(content::Schema<PromotionContent>& s) {
    s.Field("url", &PromotionContent::url).Check(HttpsOnly);
    s.Field("sprite", &PromotionContent::sprite).NotEmpty();
    s.Field("name", &PromotionContent::name).NotEmpty();
}

void Describe(content::Schema<SupplyTable>& s) {
    s.Field("supplyAdsWaitTime", &SupplyTable::supplyAdsWaitTime).Range(1, 7 * 24 * 3600);
    s.Field("title", &SupplyTable::title).NotEmpty();
    s.Field("explanation", &SupplyTable::explanation).NotEmpty();
    s.Field("sprite", &SupplyTable::sprite).NotEmpty();
    s.Field("promotions", &SupplyTable::promotions);
}

void Describe(content::Schema<TutorialStepContent>& s) {
    s.Field("step", &TutorialStepContent::step).NotEmpty();
    s.Field("texts", &TutorialStepContent::texts).MinSize(1).MaxSize(2).Each(content::NotEmpty());
    s.Field("picture", &TutorialStepContent::picture).NotEmpty();
}

void Describe(content::Schema<TutorialTable>& s) {
    s.Field("steps", &TutorialTable::steps);
    s.Field("spawnPos", &TutorialTable::spawnPos).Check([](const content::Vec2& p) {
        // Ahead of the maggot (x = -5) and inside the view, on the band it can reach.
        return p.x > -4 && p.x < 9 && p.y >= -2.4f && p.y <= 1 ? std::string()
                                                              : std::string("must lie ahead of the maggot in the view");
    });
    s.Check([](const TutorialTable& t, const content::Node& n) {
        for (size_t i = 0; i < t.steps.size(); ++i) {
            const TutorialStepKind& k = kTutorialStepKinds[i];
            const content::Node step = n.Key("steps").Index(i);
            if (t.steps[i].step != k.key)
                step.Key("step").Fail(std::string("must be \"") + k.key + "\": steps are listed in the order they show");
            if (static_cast<int>(t.steps[i].texts.size()) != k.texts)
                step.Key("texts").Report("step " + std::to_string(i) + " shows " + std::to_string(k.texts) +
                                         (k.texts == 1 ? " text" : " texts, one per tap"));
        }
    });
}

namespace {
const bool kRegistered = content::Registry::Add<BoxcardTable>("boxcards.json") &&
                         content::Registry::Add<SupplyTable>("supply.json") &&
                         content::Registry::Add<TutorialTable>("tutorial.json");
} // namespace

bool RewardTablesRegistered() { return kRegistered; }

} // namespace rewards
