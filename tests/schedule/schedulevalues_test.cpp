/*
 * Tests the range helpers. RescaledToMaximum and RescaledToMinimum move a value from an old range
 * to the range with a new maximum or minimum, keeping its relative place. MovedOntoSteps puts a
 * value on the nearest of the equal steps of a range, with halves going to the even step. The
 * table forms apply these to every day except the one passed in.
 */
#include "schedulevalues.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace corvaline;

TEST(ScheduleRescale, valuesKeepTheirRelativePlace) {
    // 3 is 0.3 of the way through 0..10, and 0.3 of 0..20 is 6.
    EXPECT_DOUBLE_EQ(RescaledToMaximum(3, 0, 10, 20), 6);
    EXPECT_DOUBLE_EQ(RescaledToMaximum(7.5, 5, 10, 15), 10); // the middle stays the middle
    EXPECT_DOUBLE_EQ(RescaledToMinimum(5, 0, 10, 20), 12.5);
    EXPECT_DOUBLE_EQ(RescaledToMinimum(20, 0, -20, 20), 20);
    EXPECT_DOUBLE_EQ(MovedOntoSteps(0.3, 0, 1, 4), 0.25);
    EXPECT_DOUBLE_EQ(MovedOntoSteps(0.375, 0, 1, 4), 0.5); // 1.5 steps go to the even step 2
    // With 8 steps of 10 from 10, 33 is 2.3 steps in and lands on step 2, which is 30.
    EXPECT_DOUBLE_EQ(MovedOntoSteps(33, 10, 90, 8), 30);
}

TEST(ScheduleRescale, emptyRangeOrNoStepsNeverDivideByZero) {
    EXPECT_EQ(RescaledToMinimum(5, 5, 0, 5), 5); // old range 5..5
    EXPECT_EQ(RescaledToMinimum(5, 5, 6, 5), 5);
    EXPECT_EQ(RescaledToMaximum(5, 5, 5, 9), 5);
    // 7 lies outside the empty old range 5..5 and comes back as the new maximum, 6.
    EXPECT_EQ(RescaledToMaximum(7, 5, 5, 6), 6);
    EXPECT_EQ(MovedOntoSteps(5, 5, 5, 4), 5);
    EXPECT_EQ(MovedOntoSteps(0.3, 0, 1, 0), 0.3);
    // Multiplying 1e308 by 1e6 before dividing would overflow to infinity, so the result is
    // checked to stay finite.
    EXPECT_TRUE(std::isfinite(RescaledToMaximum(1e308, 0, 1, 1e6)));
}

TEST(ScheduleRescale, theShownDayIsLeftToTheSliders) {
    ScheduleValues values;
    values.Fill(3);
    // Day 2 is the day passed in and keeps 3, while days 1 and 3 double; MoveOntoSteps then moves
    // day 3's 6 onto the step 5 of 0..20 in 4 steps.
    RescaleToMaximum(values, 2, 0, 10, 20);
    for (int hour = 1; hour <= Hours; ++hour) {
        EXPECT_EQ(values(1, hour), 6);
        EXPECT_EQ(values(2, hour), 3);
        EXPECT_EQ(values(3, hour), 6);
    }
    MoveOntoSteps(values, 1, 0, 20, 4);
    EXPECT_EQ(values(1, 1), 6);
    EXPECT_EQ(values(3, 24), 5);
    RescaleToMinimum(values, 3, 0, 2, 20);
    EXPECT_EQ(values(1, 5), 2 + 6 * 18.0 / 20);
    EXPECT_EQ(values(3, 5), 5);
}

// InOrder lists the 72 values day by day, 24 hours each, so day 2 hour 1 is index 24 and day 3
// hour 24 is index 71.
TEST(ScheduleValues, fileOrderIsWeekdaySaturdaySunday) {
    ScheduleValues values;
    values(1, 1) = 1;
    values(1, 24) = 24;
    values(2, 1) = 25;
    values(3, 24) = 72;
    EXPECT_EQ(values.InOrder()[0], 1);
    EXPECT_EQ(values.InOrder()[23], 24);
    EXPECT_EQ(values.InOrder()[24], 25);
    EXPECT_EQ(values.InOrder()[71], 72);
}
