#pragma once
// The shop's designer tables: the fifteen upgrade rows (upgrades.json), the 75 hats and
// their 25 sets (hats.json). The hat bounds by gate level belong to the reward boxes
// (boxcards.json), which draw hats by them; the shop's locks read the same bounds. Each row is declared once here;
// the loader, its checks, the scene and ShopManager all iterate these lists.
#include "content/types.h"

#include <array>
#include <string>
#include <vector>

namespace shop {

inline constexpr int kUpgradeRows = 15;
inline constexpr int kHats = 75;
inline constexpr int kHatSets = 25;
inline constexpr int kCards = 21;        // mutation card numbers 0..20
inline constexpr int kFirstGoldHat = 38; // hats from here on are gold hats

// How a row's step is counted: a fraction (percent rows), metres, a whole count, or
// plain points (health, armour).
enum class StepUnit { Points, Fraction, Metres, Count };

// One upgrade row as the designers write it.
struct UpgradeRow {
    content::Text name;
    float increaseStatsAmount = 0;  // what one level adds, in the unit of the row's field
    double basicPrice = 0;          // price of the first level
    double increasePrice = 0;       // price growth factor
    float increasePriceRatio = 0;   // second growth factor
    int maxLevel = 1;
};
void Describe(content::Schema<UpgradeRow>& s);

struct UpgradeTable {
    std::vector<UpgradeRow> upgrades;  // index = upgrade number
};
void Describe(content::Schema<UpgradeTable>& s);

// The unit each upgrade row's step is in, by upgrade number.
StepUnit UnitOfRow(int n);

struct HatRow {
    content::Text name;
    std::string sprite;              // one picture for the grid, the menu and the maggot
    std::vector<int> cardAbilityNum; // cards granted one level each at the start of a run
    float hpEfficient = 0;           // maximum health x (1 + hpEfficient) while worn
};
void Describe(content::Schema<HatRow>& s);

struct HatSetRow {
    std::array<int, 3> hatNum{};  // grid column order
    int hatSetBonusNum = 0;       // the upgrade row the set boosts
    float hatSetBonusAmount = 0;  // fraction added to that row's bonus
};
void Describe(content::Schema<HatSetRow>& s);

struct HatTable {
    std::vector<HatRow> hats;      // index = hat number
    std::vector<HatSetRow> sets;   // index = grid row
};
void Describe(content::Schema<HatTable>& s);

// Pulls the registration of both files into the program.
bool ShopTablesRegistered();

} // namespace shop
