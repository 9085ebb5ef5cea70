/*
 * Declares what the upgrade and hat tables must satisfy and registers both with the content
 * registry during static initialisation. Row descriptions bind fields and limit single values;
 * table descriptions fix the row counts and add checks that need a row's position or a view across
 * rows. UnitOfRow links the two for upgrades, since a row's number decides which steps are valid.
 */
#include "shop/shop_tables.h"

#include "content/registry.h"

#include <cmath>
#include <string>

namespace shop {

// Row numbers carry meaning here: reordering the upgrade table without changing these cases would
// check steps against the wrong unit.
StepUnit UnitOfRow(int n) {
    switch (n) {
    case 0: case 2: return StepUnit::Points;     // maximum health, armour
    case 5: case 10: return StepUnit::Metres;    // start distances
    case 9: case 13: return StepUnit::Count;     // puff charges
    case 12: return StepUnit::Points;            // permanent health per bite
    default: return StepUnit::Fraction;          // every percent row
    }
}

void Describe(content::Schema<UpgradeRow>& s) {
    s.Field("name", &UpgradeRow::name).NotEmpty();
    s.Field("increaseStatsAmount", &UpgradeRow::increaseStatsAmount).Positive();
    s.Field("basicPrice", &UpgradeRow::basicPrice).Positive();
    s.Field("increasePrice", &UpgradeRow::increasePrice).Positive();
    s.Field("increasePriceRatio", &UpgradeRow::increasePriceRatio).Positive();
    s.Field("maxLevel", &UpgradeRow::maxLevel).Range(1, 1000);
}

void Describe(content::Schema<UpgradeTable>& s) {
    s.Field("upgrades", &UpgradeTable::upgrades).Size(kUpgradeRows);
    // Each step in the unit of the field its row writes.
    s.Check([](const UpgradeTable& t, const content::Node& n) {
        for (size_t i = 0; i < t.upgrades.size(); ++i) {
            const float step = t.upgrades[i].increaseStatsAmount;
            const auto at = n.Key("upgrades").Index(i).Key("increaseStatsAmount");
            // The same step can pass in one row and fail in another: 0.5 is a valid fraction in
            // row 1 but too small for metres in row 5.
            switch (UnitOfRow(static_cast<int>(i))) {
            case StepUnit::Count:
                if (step != std::floor(step)) at.Fail("must be a whole number (a count of puff charges)");
                break;
            case StepUnit::Fraction:
                if (step > 1) at.Fail("must be a fraction of at most 1 (0.05 is 5%)");
                break;
            case StepUnit::Metres:
                if (step < 1) at.Fail("must be at least 1 (metres)");
                break;
            case StepUnit::Points: break;
            }
        }
    });
}

void Describe(content::Schema<HatRow>& s) {
    s.Field("name", &HatRow::name).NotEmpty();
    s.Field("sprite", &HatRow::sprite).NotEmpty();
    s.Field("cardAbilityNum", &HatRow::cardAbilityNum).MaxSize(6).Each(content::Range(0, kCards - 1));
    s.Field("hpEfficient", &HatRow::hpEfficient).Range(0, 5);
}

void Describe(content::Schema<HatSetRow>& s) {
    s.Field("hatNum", &HatSetRow::hatNum).Each(content::Range(0, kHats - 1));
    // The bonus points at an upgrade row, so its limit follows the upgrade count: 0 to 14.
    s.Field("hatSetBonusNum", &HatSetRow::hatSetBonusNum).Range(0, kUpgradeRows - 1);
    s.Field("hatSetBonusAmount", &HatSetRow::hatSetBonusAmount).Positive();
}

void Describe(content::Schema<HatTable>& s) {
    s.Field("hats", &HatTable::hats).Size(kHats);
    s.Field("sets", &HatTable::sets).Size(kHatSets);
    // Every hat stands in exactly one set, so the grid shows each once.
    s.Check([](const HatTable& t, const content::Node& n) {
        std::array<int, kHats> seen{};
        // Set 0 is a real set, so -1 marks a hat not yet seen.
        seen.fill(-1);
        for (size_t i = 0; i < t.sets.size(); ++i)
            for (size_t j = 0; j < 3; ++j) {
                // Used as an index into seen, so it relies on the 0 to 74 range declared for
                // hatNum.
                const int h = t.sets[i].hatNum[j];
                const auto at = n.Key("sets").Index(i).Key("hatNum").Index(j);
                if (seen[static_cast<size_t>(h)] >= 0)
                    at.Report("hat " + std::to_string(h) + " already stands in set " + std::to_string(seen[static_cast<size_t>(h)]));
                else
                    seen[static_cast<size_t>(h)] = static_cast<int>(i);
            }
        // The 25 sets of three have exactly 75 places, so a hat listed twice also leaves another
        // out, and both get reported.
        for (size_t h = 0; h < seen.size(); ++h)
            if (seen[h] < 0) n.Key("sets").Report("hat " + std::to_string(h) + " stands in no set");
    });
}

namespace {
// The second Add runs only if the first returns true.
const bool kRegistered =
    content::Registry::Add<UpgradeTable>("upgrades.json") && content::Registry::Add<HatTable>("hats.json");
} // namespace

// A call from elsewhere makes the linker keep this object file, and with it the initialiser above.
bool ShopTablesRegistered() { return kRegistered; }

} // namespace shop
