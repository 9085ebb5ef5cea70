/*
 * Checks the engine's plain values: random ranges and seeds, transform arithmetic through a
 * parent, and the texts made from numbers. Each test compares results with figures worked out by
 * hand, or with a second computation such as an equal seed or a text parsed back. The transform
 * tests need a world to create their objects; the others use none.
 */
#include "engine/format.h"
#include "support/headless_world.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

using namespace engine;

TEST(Random, RangesIncludeBothEndsForFloatsAndTheLowerOneForInts) {
    RandomSource r(3);
    bool sawA = false, sawB = false;
    // Stops once both ends have turned up; the cap lets a generator that never gives one of them
    // fail instead of looping forever.
    for (int i = 0; i < 200000 && !(sawA && sawB); ++i) {
        int v = r.Range(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 4);
        sawA |= v == 2;
        sawB |= v == 4;
    }
    EXPECT_TRUE(sawA && sawB);
    // An empty range returns its bound, although the upper end is otherwise excluded for ints.
    EXPECT_EQ(r.Range(7, 7), 7);
    EXPECT_EQ(r.Range(1.5f, 1.5f), 1.5f);
    // Each starts at the opposite end, so the first draw replaces it.
    float lo = 1, hi = 0;
    for (int i = 0; i < 2'000'000; ++i) {
        float v = r.Range(0.0f, 1.0f);
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Of two million even draws about 20 fall within 1e-5 of each end, so a miss is practically
    // impossible.
    EXPECT_LT(lo, 1e-5f);
    EXPECT_GT(hi, 1 - 1e-5f);
}

TEST(Random, ASeedReproducesTheSequence) {
    RandomSource a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        differs |= x != c.NextU32();
    }
    EXPECT_TRUE(differs);
}

TEST(Transform, ParentsComposePositionRotationAndScale) {
    testing_support::HeadlessWorld w;
    GameObject* p = w.world.CreateObject("p");
    p->transform().localPosition = {1, 1, 0};
    p->transform().localRotation = 90;
    p->transform().localScale = {2, 2, 1};
    GameObject* c = w.world.CreateObject("c", &p->transform());
    c->transform().localPosition = {1, 0, 0};
    // The child's (1, 0) is scaled to (2, 0), turned by 90 degrees to (0, 2), then moved by (1, 1)
    // to (1, 3). Another order of these steps gives another point.
    Vec3 pos = c->transform().position();
    EXPECT_NEAR(pos.x, 1, 1e-5);
    EXPECT_NEAR(pos.y, 3, 1e-5);
    // Takes a world position, so the parent's move, turn and scale must be undone to get the local
    // one.
    c->transform().SetPosition({5, 5, 0});
    EXPECT_NEAR(c->transform().position().x, 5, 1e-5);
    EXPECT_NEAR(c->transform().position().y, 5, 1e-5);
    c->transform().SetParent(nullptr);  // world position stays
    EXPECT_NEAR(c->transform().localPosition.x, 5, 1e-5);
    // The scale inherited from the parent is kept as well, not only the position.
    EXPECT_NEAR(c->transform().lossyScale().x, 2, 1e-5);
}

TEST(Transform, RotateAboutAPointAndSiblingOrder) {
    testing_support::HeadlessWorld w;
    GameObject* o = w.world.CreateObject("o");
    o->transform().localPosition = {2, 0, 0};
    o->transform().RotateAround({0, 0, 0}, 90);
    EXPECT_NEAR(o->transform().position().x, 0, 1e-5);
    EXPECT_NEAR(o->transform().position().y, 2, 1e-5);
    EXPECT_NEAR(o->transform().rotation(), 90, 1e-5);

    GameObject* grid = w.world.CreateObject("grid");
    std::vector<GameObject*> kids;
    for (const char* n : {"a", "b", "c"}) kids.push_back(w.world.CreateObject(n, &grid->transform()));
    // The order a, b, c becomes c, a, b: the others keep their order.
    kids[2]->transform().SetAsFirstSibling();
    EXPECT_EQ(grid->transform().GetChild(0)->gameObject().name, "c");
    EXPECT_EQ(grid->transform().GetChild(1)->gameObject().name, "a");
    EXPECT_EQ(grid->transform().Find("b"), &kids[1]->transform());
}

struct FormatCase { double v; const char* whole; const char* oneDecimal; };
class NumberTexts : public ::testing::TestWithParam<FormatCase> {};
TEST_P(NumberTexts, RoundHalfAwayFromZero) {
    auto c = GetParam();
    EXPECT_EQ(FormatWhole(c.v), c.whole);
    EXPECT_EQ(FormatOneDecimal(c.v), c.oneDecimal);
}
// 2.5 gives 3, where rounding half to even would give 2. A result of zero loses its minus sign, so
// -0.2 gives 0, and a zero decimal is dropped, so 299.96 gives 300.
INSTANTIATE_TEST_SUITE_P(Formats, NumberTexts, ::testing::Values(
    FormatCase{0.5, "1", "0.5"}, FormatCase{1.5, "2", "1.5"}, FormatCase{2.5, "3", "2.5"},
    FormatCase{-0.5, "-1", "-0.5"}, FormatCase{-0.2, "0", "-0.2"}, FormatCase{299.96, "300", "300"},
    FormatCase{12.25, "12", "12.3"}, FormatCase{0.04, "0", "0"}, FormatCase{1234567.0, "1234567", "1234567"}));

TEST(NumberTexts, TwoDigitsAndShortestRoundTrip) {
    EXPECT_EQ(FormatTwoDigits(5), "05");
    EXPECT_EQ(FormatTwoDigits(0), "00");
    EXPECT_EQ(FormatTwoDigits(123), "123");
    EXPECT_EQ(ShortestText(0.1f), "0.1");
    EXPECT_EQ(ShortestText(300.0f), "300");
    EXPECT_EQ(ShortestText(std::numeric_limits<float>::quiet_NaN()), "NaN");
    // The largest float, the smallest subnormal, a negative exponent and a fraction with no exact
    // binary form.
    for (float f : {std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(), -1.0e-7f, 1.0f / 3.0f}) {
        std::string s = ShortestText(f);
        float back = 0;
        std::from_chars(s.data(), s.data() + s.size(), back);
        // Exact equality, since the text must give back the same float. If parsing failed, back
        // would stay 0, which equals none of these values.
        EXPECT_EQ(back, f) << s;
    }
}
