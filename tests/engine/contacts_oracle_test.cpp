// Box2D 2.4 as a differential oracle for the contact pass: the same seeded workload of
// scrolling circles and boxes and a moving player goes through both, and the begin events
// must agree (see support/contacts_workload.h for how the two are made to hold the same
// shapes). Skipped where Box2D is not installed.
#include "support/contacts_workload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

using namespace contacts_workload;

namespace {

struct OracleCase { int n; Mode mode; };

class ContactsOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P(ContactsOracle, BeginEventsAgreeWithBox2D) {
#ifndef QUORVELLE_HAVE_BOX2D
    GTEST_SKIP() << "Box2D is not installed";
#else
    const auto c = GetParam();
    const int steps = 1200;  // 20 s of play
    Workload wlOurs(c.n, 7), wlBox(c.n, 7);
    Ours ours(wlOurs, c.mode, Shapes::Exact);
    Box2D box(wlBox, c.mode, Shapes::Exact);
    Totals a = contacts_workload::Run(ours, wlOurs, steps);
    Totals b = contacts_workload::Run(box, wlBox, steps);

    ASSERT_GE(b.player, 40u) << "the player must meet enough shapes for the check to mean something";
    auto agree = [](uint64_t x, uint64_t y) {
        uint64_t diff = x > y ? x - y : y - x;
        return diff * 10000 <= std::max(x, y);  // within 0.01 %
    };
    EXPECT_TRUE(agree(a.player, b.player)) << "player: ours " << a.player << ", Box2D " << b.player;
    EXPECT_TRUE(agree(a.all, b.all)) << "all pairs: ours " << a.all << ", Box2D " << b.all;
    if (c.mode == Mode::Player) {
        EXPECT_EQ(a.all, a.player) << "masks must leave only the player's pairs";
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Sizes, ContactsOracle,
    ::testing::Values(OracleCase{50, Mode::Player}, OracleCase{50, Mode::AllPairs},
                      OracleCase{300, Mode::Player}, OracleCase{300, Mode::AllPairs},
                      OracleCase{1000, Mode::Player}, OracleCase{1000, Mode::AllPairs}),
    [](const ::testing::TestParamInfo<OracleCase>& p) {
        return "N" + std::to_string(p.param.n) + (p.param.mode == Mode::Player ? "Player" : "AllPairs");
    });

} // namespace
