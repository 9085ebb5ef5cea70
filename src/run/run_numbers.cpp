/*
 * Binds the keys of the run's two number tables to struct members and states the limits each value
 * must meet. Rules on a single value sit on its field, while rules that compare values run in the
 * Check at the end of each table. A Check returns the text of the first problem it meets, or an
 * empty string when the values agree.
 */
#include "run/run_numbers.h"

#include "content/load.h"

#include <string>

void Describe(content::Schema<RunNumbers>& s) {
    using C = RunNumbers;
    // At least six distances are needed even when gateMaxLevel is small; the Check below asks for
    // more when the level is higher.
    s.Field("nextGateDistance", &C::nextGateDistance).MinSize(6).Ascending().Each(content::Positive());
    s.Field("gateMaxLevel", &C::gateMaxLevel).Range(1, 20);
    s.Field("moveSpeed", &C::moveSpeed).Positive();
    s.Field("puffTime", &C::puffTime).Range(0.5, 60);
    s.Field("initExp", &C::initExp).Positive();
    s.Field("basicHealthDecreaseAmount", &C::basicHealthDecreaseAmount).NonNegative();
    s.Field("puffChargeTime", &C::puffChargeTime).Positive();
    s.Field("basicMaxHealth", &C::basicMaxHealth).Positive();
    s.Field("basicDefensePoint", &C::basicDefensePoint).NonNegative();
    s.Field("boosterSpeed", &C::boosterSpeed).Range(1, 100);
    s.Field("healthDecreaseAmountIncreaseSpeed", &C::healthDecreaseAmountIncreaseSpeed).NonNegative();
    s.Field("enemyDamageRate", &C::enemyDamageRate).NonNegative();
    // The height bounds carry no sign rule because they may lie below zero, as the default minY of
    // -2.8 does; only their order is checked.
    s.Field("maxY", &C::maxY);
    s.Field("minY", &C::minY);
    s.Field("multipleDefencePoint", &C::multipleDefencePoint).NonNegative();
    s.Field("multipleDecreaseHpDownSpeed", &C::multipleDecreaseHpDownSpeed).NonNegative();
    s.Field("shakeDuration", &C::shakeDuration).NonNegative();
    s.Field("shakeAmount", &C::shakeAmount).NonNegative();
    s.Field("decreaseFactor", &C::decreaseFactor).Positive();
    s.Check([](const C& c) -> std::string {
        // Levels count from 0 to gateMaxLevel inclusive, hence the extra entry: level 5 needs 6
        // distances, level 8 needs 9.
        if (c.nextGateDistance.size() < static_cast<size_t>(c.gateMaxLevel) + 1)
            return "nextGateDistance needs gateMaxLevel + 1 entries";
        return c.minY < c.maxY ? "" : "minY must be below maxY";
    });
}

void Describe(content::Schema<MaggotNumbers>& s) {
    using M = MaggotNumbers;
    s.Field("knockbackPower", &M::knockbackPower).NonNegative();
    s.Field("upDownSpeed", &M::upDownSpeed).Positive();
    s.Field("maxY", &M::maxY);
    s.Field("minY", &M::minY);
    s.Field("hedgehogCoolTime", &M::hedgehogCoolTime).Positive();
    s.Field("scarabCoolTime", &M::scarabCoolTime).Positive();
    s.Field("startPosition", &M::startPosition);
    s.Field("colliderRadius", &M::colliderRadius).Positive();
    s.Field("wriggleSeconds", &M::wriggleSeconds).Positive();
    // Equal bounds are refused too, since they would leave no height to move in.
    s.Check([](const M& m) { return m.minY < m.maxY ? std::string() : std::string("minY must be below maxY"); });
}
