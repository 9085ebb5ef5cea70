// Upgrades: prices, buying, what the fifteen rows write into the run controller, and the
// line each row shows.
#include "run/run_context.h"
#include "data/data_manager.h"
#include "data/save_and_load.h"
#include "shop/shop_manager.h"
#include "sound/sound_manager.h"
#include "text/translate.h"

#include <cmath>

using namespace engine;

// The price is the basic price plus a growth part that is a multiple of ten. With basicPrice 100,
// increasePrice 50 and ratio 1, level 0 costs 100, level 1 costs 150 and level 2 costs 230.
double ShopManager::PriceAtLevel(const shop::UpgradeRow& row, int level) {
    // The power is taken in float, the product in double, then back to float for the
    // division: the steps of the designers' price sheet.
    const float power = std::pow(static_cast<float>(level), 1.4f);
    const auto growth = static_cast<float>(row.increasePrice * static_cast<double>(power) *
                                           static_cast<double>(row.increasePriceRatio));
    // Rounds down to whole tens: at level 2 above, 2 to the power 1.4 is about 2.64, growth is
    // about 132, and 13 tens remain.
    const auto tens = static_cast<int64_t>(std::floor(growth / 10.0f));
    return row.basicPrice + static_cast<double>(10 * tens);
}

// Needs the player record to exist. Levels are matched to rows by index.
void ShopManager::CalculateCurrentUpgradePrice() {
    const DataManager& d = *DataManager::instance;
    for (size_t n = 0; n < upgradePro.size(); ++n) upgradePro[n].currentPrice = PriceAtLevel(upgradePro[n], d.upgradeLevel[n]);
}

namespace {
std::string PriceText(const ShopManager::UpgradeProperty& p, int level) {
    // currentPrice still holds a number at the top level, so the level decides what is shown.
    return level >= p.maxLevel ? std::string("MAX") : FormatWhole(p.currentPrice);
}
} // namespace

// Prints currentPrice as it stands, so CalculateCurrentUpgradePrice has to run before it.
void ShopManager::InitShopText() {
    const DataManager& d = *DataManager::instance;
    const int lang = SaveAndLoad::languageNum;
    for (size_t n = 0; n < upgradePro.size(); ++n) {
        UpgradeList& l = upgradeList[n];
        if (l.titleText) {
            UseChineseFont(l.titleText);
            l.titleText->text = upgradePro[n].name.For(lang);
        }
        if (l.currentPriceText) l.currentPriceText->text = PriceText(upgradePro[n], d.upgradeLevel[n]);
    }
    const IapList& depot = iapList[0];
    // UseChineseFont accepts null, so the texts can be passed before they are checked.
    for (Text* t : {depot.titleText, depot.explanationText, depot.currentPriceText}) UseChineseFont(t);
    if (depot.titleText) depot.titleText->text = iapPro[0].title.For(lang);
    if (depot.explanationText) depot.explanationText->text = iapPro[0].explanation.For(lang);
}

void ShopManager::PurchaseUpgrade(int num) {
    if (num < 0 || num >= static_cast<int>(upgradePro.size())) return;
    DataManager& d = *DataManager::instance;
    UpgradeProperty& p = upgradePro[static_cast<size_t>(num)];
    // A reference into the player record: the increment below changes the saved level itself, not
    // a copy.
    int& level = d.upgradeLevel[static_cast<size_t>(num)];
    // Gold equal to the price is enough: 150 gold buys a level at 150 and leaves 0.
    if (d.currentGold < p.currentPrice || level >= p.maxLevel) {
        if (auto* s = Sound()) s->ErrorSound();
        return;
    }
    if (auto* s = Sound()) s->BuySound();
    // The gold is taken before currentPrice moves to the next level; the other way round the
    // player would pay the following price.
    d.currentGold -= p.currentPrice;
    ++level;
    p.currentPrice = PriceAtLevel(p, level);
    if (Text* t = upgradeList[static_cast<size_t>(num)].currentPriceText) t->text = PriceText(p, level);
    if (gameManager) gameManager->SetGoldText();
    // The run controller is updated first, because the explanation lines read their numbers from
    // it.
    UpgradeAbilityApply();
    SetUpgradeExplanationText();
}

// Each value is computed from the basic values, levels and bonuses, not from its previous result,
// so calling this repeatedly does not compound anything.
void ShopManager::UpgradeAbilityApply() {
    if (!gameManager) return;
    RunContext& g = *gameManager;
    const DataManager& d = *DataManager::instance;
    // sl is what the bought levels add and bonus is the factor from collected sets. An amount of
    // 10 at level 3 gives 30; a set bonus of 0.05 gives 1.05.
    auto sl = [&](int n) { return upgradePro[n].increaseStatsAmount * static_cast<float>(d.upgradeLevel[n]); };
    auto bonus = [&](int n) { return 1 + upgradePro[n].currentHatSetBonusAmount; };

    // The set factor covers the basic health too: a basic 100 with those numbers becomes (100 +
    // 30) * 1.05 = 136.5.
    g.maxHealth = (g.basicMaxHealth + sl(0)) * bonus(0);
    // The hat multiplies the result above, so 0.1 turns 136.5 into 150.15. The range check skips
    // this when no hat is worn.
    if (d.wearHatNumber >= 0 && d.wearHatNumber < shop::kHats) g.maxHealth *= 1 + normalHatPro[d.wearHatNumber].hpEfficient;
    // There is no basic value here, so at level 0 the result is 0 and a set bonus has nothing to
    // multiply. The same holds for the other rows of this form.
    g.decreaseHpDownSpeed = bonus(1) * sl(1);
    g.defensePoint = (g.basicDefensePoint + sl(2)) * bonus(2);
    g.increaseAdditionalHp = bonus(3) * sl(3);
    g.increaseAdditionalExp = bonus(4) * sl(4);
    g.startFurtherDistance = bonus(5) * sl(5);
    g.increaseGetGoldAmount = bonus(6) * sl(6);
    g.increasePuffScale = bonus(7) * sl(7);
    g.increasePuffTime = bonus(8) * sl(8);
    // The 1 is inside the factor and the cast drops the fraction: amount 1 at level 2 with a bonus
    // of 0.25 gives 3.75, so 3. A set bonus counts only once it reaches the next whole number.
    g.maxPuffNumber = static_cast<int>(bonus(9) * (sl(9) + 1));
    // The consumable items' rows take no set bonus.
    g.consumableStartFurtherDistance = sl(10) + 150;
    // The added constant is the effect at level 0; here the shop line then reads +200%.
    g.consumableIncreaseGetGoldAmount = sl(11) + 2;
    g.consumableEternityIncreaseHp = sl(12) + 0.5f;
    g.consumableMaxPuffIncrease = static_cast<int>(sl(13) + 1);
    g.consumableBonusLifeRecoverAmout = sl(14) + 0.3f;
    // Comes last so that the text shows the new maxHealth.
    g.SetHealthText();
}

void ShopManager::SetUpgradeExplanationText() {
    if (!gameManager) return;
    const RunContext& g = *gameManager;
    const int lang = SaveAndLoad::languageNum;
    // Turns a fraction into whole percent: 0.15 becomes "15".
    auto pct = [](float v) { return FormatWhole(v * 100); };
    // Each language has a piece before and a piece after the number, since word order differs; an
    // empty second piece ends the line with the number.
    struct Line { std::string v; const char *eng[2], *kor[2], *rom[2], *chs[2]; };
    const std::string row12 = lang == 1 || lang == 2 || lang == 3 ? FormatOneDecimal(g.consumableEternityIncreaseHp)
                                                                  : FormatWhole(g.consumableEternityIncreaseHp);
    // The order is the upgrade row order, matched by index with upgradeList below, so a moved
    // entry would appear under another upgrade's title.
    const Line lines[shop::kUpgradeRows] = {
        {FormatWhole(g.maxHealth), {"Max health ", ""}, {"최대 체력 ", ""}, {"Viaţă maximă ", ""}, {"最大健康 ", ""}},
        {pct(g.decreaseHpDownSpeed), {"Health loss -", "%"}, {"체력 감소 속도 -", "%"}, {"Pierderi viaţă -", "%"}, {"体力损失 -", "%"}},
        {FormatOneDecimal(g.defensePoint), {"Armor ", ""}, {"방어력 ", ""}, {"Armură ", ""}, {"马甲 ", ""}},
        {pct(g.increaseAdditionalHp), {"Gain +", "% more health from meat"}, {"고기로부터 얻는 체력 +", "%"},
         {"Primeşti +", "% mai multă viaţă din carne"}, {"从肉中获得 +", "% 更多的体力"}},
        {pct(g.increaseAdditionalExp), {"Gain +", "% more evolution point from meat"}, {"고기로부터 얻는 진화포인트 +", "%"},
         {"Primeşti +", "% mai multe puncte de evoluţie din carne"}, {"增加 +", "% 更多的进化点从肉"}},
        {FormatWhole(g.startFurtherDistance), {"Start ", " further"}, {"시작 거리 ", ""}, {"Începi ", " mai departe"},
         {"开始距离 ", ""}},
        {pct(g.increaseGetGoldAmount), {"Gold collected +", "%"}, {"골드 획득량 +", "%"}, {"Aur colectat +", "%"},
         {"获得金币量 +", "%"}},
        {pct(g.increasePuffScale), {"Skill body size +", "%"}, {"스킬 몸의 크기 +", "%"},
         {"Abilitatea măririi corpului +", "%"}, {"技能身体大小 +", "%"}},
        {pct(g.increasePuffTime), {"Skill duration +", "%"}, {"스킬 지속시간 +", "%"}, {"Durata abilităţii +", "%"},
         {"技能持续时间 +", "%"}},
        {std::to_string(g.maxPuffNumber), {"Skill max +", ""}, {"스킬 최대치 +", ""}, {"Abilitatea maximă +", ""},
         {"最高技能值 +", ""}},
        {FormatWhole(g.consumableStartFurtherDistance), {"In this game, start ", "m further."},
         {"이번 게임에서 ", "m 만큼 이동한 상태로 시작한다."}, {"În acest joc , începi ", "m mai departe."},
         {"在这游戏中到 ", "m 距离开始游戏."}},
        {pct(g.consumableIncreaseGetGoldAmount), {"In this game, gold collected +", "%"},
         {"이번 게임에서 골드를 +", "% 추가로 획득한다."}, {"În acest joc , aurul colectat creşte cu +", "%"},
         {"在这场比赛中，黄金收藏了 +", "%"}},
        {row12, {"In this game, eating meat will give ", " permenant health."},
         {"이번 게임에서 고기를 먹을 때마다 ", " 의 체력을 영구적으로 획득한다."},
         {"În acest joc , consumarea cărnii îţi va oferi ", " viaţă permanentă."}, {"在这场吃肉, ", " 的体力变成永久状态"}},
        {std::to_string(g.consumableMaxPuffIncrease), {"In this game, skill max +", ""}, {"이번 게임에서 스킬 최대치 +", ""},
         {"În acest joc , abilitatea maximă creşte cu +", ""}, {"在这个游戏中，最大技能值 +", ""}},
        {pct(g.consumableBonusLifeRecoverAmout), {"In this game, reincarnate with ", "% health."},
         {"이번 게임에서 죽었을 때 ", "% 의 체력을 회복하고 부활한다."}, {"În acest joc , te vei reîncarna cu ", "% viaţă."},
         {"死亡的话，恢复 ", "% 体力后复活"}},
    };
    for (size_t n = 0; n < upgradeList.size(); ++n) {
        Text* t = upgradeList[n].explanationText;
        if (!t) continue;
        UseChineseFont(t);
        const Line& l = lines[n];
        // For row 3 at 0.15, English gives "Gain +", "15" and "% more health from meat".
        t->text = std::string(ByLanguage(l.eng[0], l.kor[0], l.rom[0], l.chs[0])) + l.v +
                  ByLanguage(l.eng[1], l.kor[1], l.rom[1], l.chs[1]);
    }
}
