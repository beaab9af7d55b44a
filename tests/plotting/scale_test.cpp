#include "scale.h"

#include <gtest/gtest.h>

using namespace bramoli;

TEST(ScaleMinMax, roundsOutwards_picksTicks_andTightens) {
    const struct {
        double lo, hi;
        double newLo, newHi;
        int ticks, digits;
    } cases[] = {
        {0, 87, 0, 90, 9, 0},
        {0, 100, 0, 100, 10, 0},
        {0, 15, 0, 16, 8, 0},
        {-87, 0, -90, 0, 9, 0},
        {0, 3, 0, 3, 6, 1},
        {0, 0.87, 0, 0.9, 9, 2},
        // A step of a fifth of the power of ten below the range.
        {0, 0.15, 0, 0.16, 8, 2},
        // Five ticks become ten before the upper interval is dropped; a large exponent gives 3 digits.
        {0, 250000, 0, 250000, 10, 3},
        {12.5, 13.7, 12.4, 13.8, 7, 1},
        // Both outer intervals dropped in one pass: six ticks fall to four, which doubles to eight.
        {-3, 12, -5, 12.5, 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        const TAxisScale s = ScaleMinMax(c.lo, c.hi);
        EXPECT_TRUE(s.Rounded);
        EXPECT_NEAR(static_cast<double>(s.Minimum), c.newLo, 1e-9);
        EXPECT_NEAR(static_cast<double>(s.Maximum), c.newHi, 1e-9);
        EXPECT_EQ(s.Ticks, c.ticks);
        EXPECT_EQ(s.Digits, c.digits);
    }
}

TEST(ScaleMinMax, degenerateRanges_areShownAsTheyAre) {
    const struct {
        Real lo, hi;
        Real shownLo, shownHi;
    } cases[] = {
        {5, 5, 4.5, 5.5}, // one constant column
        {-1e-10L, 1e-10L, -0.5L - 1e-10L, 0.5L + 1e-10L},
        {7, 3, 7, 3},           // an empty choice keeps its start values
        {-1e99L, 0, -1e99L, 0}, // a range of 1e99
        {0, 9.99e99L, 0, 9.99e99L},
    };
    for (const auto& c : cases) {
        const TAxisScale s = ScaleMinMax(c.lo, c.hi);
        EXPECT_FALSE(s.Rounded);
        EXPECT_EQ(s.Minimum, c.shownLo);
        EXPECT_EQ(s.Maximum, c.shownHi);
        EXPECT_EQ(s.Ticks, 5);
    }
    EXPECT_EQ(ScaleMinMax(5, 5).Digits, 2);
}

TEST(MinMax, newPlot_proposesFromTheChosenColumns_overlayShowsTheStoredLimits) {
    TColumnTable t;
    t.ColumnCount = 3;
    t.Minimum = {0, -3, 2};
    t.Maximum = {87, 10, 12};
    TAxisProposal x = MinMax(t, {0});
    EXPECT_EQ(x.Digits, 0);
    EXPECT_EQ(x.Ticks, 9);
    EXPECT_EQ(x.MinimumText, "0.0");
    EXPECT_EQ(x.MaximumText, "90");
    // Y over columns 2 and 3: -3 .. 12.
    TAxisProposal y = MinMax(t, {1, 2});
    const TAxisScale s = ScaleMinMax(-3, 12);
    EXPECT_EQ(y.Ticks, s.Ticks);
    EXPECT_EQ(y.MinimumText, FormatReal(ChooseRealFormat(s.Minimum, s.Digits + 1), s.Minimum));
    EXPECT_EQ(y.Ticks, 7);
    EXPECT_EQ(y.MinimumText, "-5");

    const TAxisProposal o = MinMax(1234, -0.000123L, RealFormat{false, 2}, 7);
    EXPECT_EQ(o.MinimumText, "1.23E+03");
    EXPECT_EQ(o.MaximumText, "-1.23E-04");
    EXPECT_EQ(o.Ticks, 7);
    EXPECT_EQ(o.Digits, 2);
}
