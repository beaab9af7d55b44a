/*
 * Tests the editing helpers on a ScheduleValues table of days 1 to 3 and hours 1 to 24, and the
 * undo and redo of ScheduleHistory. Numbered gives each cell day*100+hour, so a copied or
 * untouched cell shows where its value came from.
 */
#include "scheduleedits.h"
#include "schedulehistory.h"

#include <gtest/gtest.h>

using namespace corvaline;

namespace {

ScheduleValues Numbered() {
    ScheduleValues v;
    for (int day = 1; day <= DayTypes; ++day)
        for (int hour = 1; hour <= Hours; ++hour)
            v(day, hour) = day * 100 + hour;
    return v;
}

} // namespace

TEST(ScheduleEdits, copyDayOntoOthersLeavesTheSourceAndIgnoresWrongDays) {
    ScheduleValues v = Numbered();
    // Day 1 is copied onto days 2 and 3; listing day 1 itself and the out-of-range 0 and 4 has no
    // effect, and the source day 0 below leaves the whole table as it was.
    CopyDay(v, 1, {2, 3, 1, 0, 4});
    for (int hour = 1; hour <= Hours; ++hour) {
        EXPECT_EQ(v(1, hour), 100 + hour);
        EXPECT_EQ(v(2, hour), 100 + hour);
        EXPECT_EQ(v(3, hour), 100 + hour);
    }
    const ScheduleValues before = v;
    CopyDay(v, 0, {1});
    EXPECT_EQ(v.InOrder(), before.InOrder());
}

TEST(ScheduleEdits, setHoursTakesEitherOrderAndStaysInTheDay) {
    ScheduleValues v = Numbered();
    // The hours come reversed as 9 and 7 and still set the range 7 to 9, both ends included, while
    // hours 6 and 10 keep their numbers.
    SetHours(v, 2, 9, 7, 5.5);
    EXPECT_EQ(v(2, 6), 206);
    EXPECT_EQ(v(2, 7), 5.5);
    EXPECT_EQ(v(2, 9), 5.5);
    EXPECT_EQ(v(2, 10), 210);
    // -4 and 40 are limited to hours 1 and 24, so all of day 3 is set and the neighbouring days
    // keep their values.
    SetHours(v, 3, -4, 40, 1);
    EXPECT_EQ(v(3, 1), 1);
    EXPECT_EQ(v(3, 24), 1);
    EXPECT_EQ(v(1, 24), 124); // the day before and after untouched
    EXPECT_EQ(v(2, 24), 224);
}

TEST(ScheduleEdits, aDragSetsEveryHourItCrossesOnTheLineBetweenItsPoints) {
    struct Case {
        const char* Name;
        int FromHour, FromPosition, ToHour, ToPosition;
        std::vector<HourPosition> Stroke;
    };
    // DragStroke gives one hour and position for each hour after the start hour up to the end
    // hour, with the position taken from the line between the two points and rounded half away
    // from zero. From (1, 0) to (5, 100) that is 25 per hour. Hours past 24 are dropped, and
    // within one hour only the end point is given.
    const Case cases[] = {
        {"within one hour", 5, 10, 5, 30, {{5, 30}}},
        {"one hour on", 5, 10, 6, 30, {{6, 30}}},
        {"jumping over hours", 1, 0, 5, 100, {{2, 25}, {3, 50}, {4, 75}, {5, 100}}},
        {"backwards", 4, 0, 1, 90, {{3, 30}, {2, 60}, {1, 90}}},
        {"rounding halves away", 1, 0, 3, 1, {{2, 1}, {3, 1}}},
        {"beyond the last hour", 23, 0, 26, 30, {{24, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DragStroke(c.FromHour, c.FromPosition, c.ToHour, c.ToPosition), c.Stroke);
    }
}

TEST(ScheduleHistory, undoAndRedoWalkTheChangesAndANewChangeDropsTheRedos) {
    ScheduleHistory history;
    ScheduleState state;
    state.Values = Numbered();
    // With nothing recorded, Undo reports false.
    EXPECT_FALSE(history.Undo(state));

    const ScheduleState first = state;
    // Record keeps the state as it is before the next change, so the two undos return second and
    // then first; the unrecorded Maximum of 500 is lost on the first undo.
    history.Record(state);
    CopyDay(state.Values, 1, {2, 3});
    const ScheduleState second = state;
    history.Record(state);
    state.Maximum = 500;

    ASSERT_TRUE(history.Undo(state));
    EXPECT_EQ(state, second);
    ASSERT_TRUE(history.Undo(state));
    EXPECT_EQ(state, first);
    EXPECT_FALSE(history.CanUndo());
    ASSERT_TRUE(history.Redo(state));
    EXPECT_EQ(state, second);

    // Recording after a redo clears the redo entries that are left, so CanRedo is false and Undo
    // returns to second.
    history.Record(state);
    SetHours(state.Values, 1, 1, 1, 0);
    EXPECT_FALSE(history.CanRedo());
    ASSERT_TRUE(history.Undo(state));
    EXPECT_EQ(state, second);
}
