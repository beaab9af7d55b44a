/*
 * Tests the mapping between a slider position and a value. Position 0 stands for the maximum and
 * position NumIntervals for the minimum. Positions are rounded half to even and limited to the
 * slider. RelativePosition carries a position from one interval count to another at the same
 * fraction.
 */
#include "slidermapping.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace corvaline;

TEST(RoundHalfEven, halvesGoToTheEvenNeighbour) {
    // 2.4999 and 2.5001 show that only exact halves go to the even neighbour, and everything else
    // rounds to the nearest.
    const double cases[][2] = {{0.5, 0},   {1.5, 2},   {2.5, 2},    {3.5, 4},    {-0.5, 0},
                               {-1.5, -2}, {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c[0]), c[1]) << c[0];
}

TEST(SliderMapping, fourIntervalsPositionZeroShowsTheMaximum) {
    EXPECT_EQ(ValueFromPosition(0, 4, 0, 1), 1);
    EXPECT_EQ(ValueFromPosition(4, 4, 0, 1), 0);
    EXPECT_EQ(ValueFromPosition(1, 4, 0, 1), 0.75);
    EXPECT_EQ(PositionFromValue(1, 4, 0, 1), 0);
    EXPECT_EQ(PositionFromValue(0.75, 4, 0, 1), 1);
    // (1 - 0.3) * 4 = 2.8 intervals from the top, rounded to 3.
    EXPECT_EQ(PositionFromValue(0.3, 4, 0, 1), 3);   // 2.8
    EXPECT_EQ(PositionFromValue(0.375, 4, 0, 1), 2); // 2.5 goes to the even position
    EXPECT_EQ(PositionFromValue(0.625, 4, 0, 1), 2); // 1.5 as well
    EXPECT_EQ(PositionFromValue(40, 80, 0, 80), 40);
}

TEST(SliderMapping, positionsStayOnTheSlider) {
    EXPECT_EQ(PositionFromValue(5, 4, 0, 1), 0);
    EXPECT_EQ(PositionFromValue(-5, 4, 0, 1), 4);
    // The range width 1e308 - (-1e308) overflows to infinity; the value equals the maximum and
    // still maps to position 0.
    EXPECT_EQ(PositionFromValue(1e308, 1000, -1e308, 1e308), 0);
    // A NaN value gives position 0.
    EXPECT_EQ(PositionFromValue(NAN, 10, 0, 1), 0);
}

TEST(SliderMapping, zeroRangeAndZeroIntervalsDoNotDivide) {
    EXPECT_EQ(PositionFromValue(3, 10, 3, 3), 0);
    EXPECT_EQ(ValueFromPosition(5, 10, 3, 3), 3);
    EXPECT_EQ(PositionFromValue(0.5, 0, 0, 1), 0);
    // With no intervals the single position, 0, shows the maximum.
    EXPECT_EQ(ValueFromPosition(0, 0, 0, 1), 1);
    EXPECT_EQ(RelativePosition(3, 0, 10), 0);
    EXPECT_EQ(RelativePosition(3, 10, 0), 0);
}

TEST(SliderMapping, relativePositionKeepsItsPlace) {
    // 700 of 1000 is 0.7, and 0.7 * 4 = 2.8 rounds to 3; 625 gives 2.5, which goes to the even 2.
    EXPECT_EQ(RelativePosition(700, 1000, 4), 3); // 2.8
    EXPECT_EQ(RelativePosition(625, 1000, 4), 2); // 2.5 to even
    EXPECT_EQ(RelativePosition(1, 4, 1000), 250);
    EXPECT_EQ(RelativePosition(4, 4, 1000), 1000);
}
