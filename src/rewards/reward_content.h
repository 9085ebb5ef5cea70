#pragma once
// The designers' tables of the reward boxes, the supply depot and the guided first run
// (assets/data/boxcards.json, supply.json, tutorial.json), and the kinds they are keyed by.
//
// Each kind is declared once here: the prize kinds of a card, the five consumable items and
// the nine tutorial steps. The loader binds the files' keys by these lists, its checks walk
// them, the scene builds one slot per entry and the components index their tables with them.
#include "content/types.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace rewards {

// What a box card can hide. `face` is the card background shown once it is turned.
enum class Prize { Gold = 0, Item = 1, Hat = 2 };
struct PrizeKind {
    Prize prize;
    const char* key;  // the key of its face picture in boxcards.json "cardFaces"
    int face;         // index into BoxcardTable::cardBG (0 is the back of a face-down card)
};
inline constexpr std::array<PrizeKind, 3> kPrizeKinds{{
    {Prize::Gold, "gold", 1},
    {Prize::Item, "item", 2},
    {Prize::Hat, "hat", 3},
}};

// The consumable items, by kind number (the record's consumableItem index).
inline constexpr int kItemKinds = 5;
inline constexpr std::array<const char*, kItemKinds> kItemKeys{
    "headStart", "moreGold", "growingHealth", "morePuff", "extraLife"};

// The tutorial's steps, by step number, with how many texts each panel shows in turn.
struct TutorialStepKind {
    const char* key;
    int texts;
};
inline constexpr int kTutorialSteps = 9;
inline constexpr std::array<TutorialStepKind, kTutorialSteps> kTutorialStepKinds{{
    {"welcome", 2},   // 0: the menu of the first run; the second text brings the start button
    {"rise", 1},      // 1: hold to rise, let go to sink
    {"eat", 1},       // 2: eat to outrun the drain; dodge bullets and wires
    {"puff", 1},      // 3: the puff, unlocked here
    {"boxHat", 1},    // 4: the tutorial box's first card, a hat
    {"boxItem", 1},   // 5: its second card, an item used at the next start
    {"shop", 1},      // 6: the menu after the first run: the shop
    {"upgrades", 2},  // 7: upgrades, then hats and sets
    {"wearHat", 1},   // 8: wear the hat just won
}};

struct ItemContent {
    std::string kind;  // must be the kind's key at its place (kItemKeys)
    std::string sprite;
    content::Text name;
};
void Describe(content::Schema<ItemContent>& s);

// boxcards.json. Defaults are the component's own; the file gives the scene's values.
struct BoxcardTable {
    float rotationSpeed = 4;  // degrees per second of real time
    float goldProbability = 0.35f;
    float consumableItemProbability = 0.35f;
    float minimumRewardGold = 25;
    std::array<int, 8> hatValueBoundary{};      // exclusive bound of normal hats, by gate level
    std::array<int, 8> goldHatValueBoundary{};  // exclusive bound of gold hats (from 38), by gate level
    std::array<std::string, 4> cardBG;          // [0] back, then one face per prize kind
    std::vector<std::string> goldSprite;        // its index sets the gold multiplier
    std::array<ItemContent, kItemKinds> items;
    std::string closedBox;                      // the closed box shown before the cards
};
void Describe(content::Schema<BoxcardTable>& s);

struct PromotionContent {
    std::optional<std::string> url;  // the promoted game's store page; none hides the button
    std::string sprite;
    content::Text name;
};
void Describe(content::Schema<PromotionContent>& s);

// supply.json
struct SupplyTable {
    float supplyAdsWaitTime = 1800;  // seconds between free boxes
    content::Text title, explanation;
    std::string sprite;  // the depot's picture
    std::array<PromotionContent, 5> promotions;
};
void Describe(content::Schema<SupplyTable>& s);

struct TutorialStepContent {
    std::string step;  // must be the step's key at its place (kTutorialStepKinds)
    std::vector<content::Text> texts;
    std::string picture;  // what the panel shows beside its text
};
void Describe(content::Schema<TutorialStepContent>& s);

// tutorial.json
struct TutorialTable {
    std::array<TutorialStepContent, kTutorialSteps> steps;
    content::Vec2 spawnPos{4, -1};  // where the tutorial box is placed in the run
};
void Describe(content::Schema<TutorialTable>& s);

bool RewardTablesRegistered();

} // namespace rewards
