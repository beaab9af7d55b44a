// Changes of many values at once: a day type copied onto others, a range of hours set to one value,
// and the hours a drag across the sliders or the chart crosses.
#pragma once

#include "schedulevalues.h"

#include <vector>

namespace corvaline {

/// Copies the 24 values of day type `from` onto each day type of `to` (1 Weekday, 2 Saturday,
/// 3 Sunday); the day itself and numbers outside 1..3 are left alone.
void CopyDay(ScheduleValues& values, int from, const std::vector<int>& to);

/// Sets the hours from `first` to `last` (1..24, in either order, clamped to 1..24) of the day type to v.
void SetHours(ScheduleValues& values, int day, int first, int last, double v);

/// One hour of a drag and the slider position it takes.
struct HourPosition {
    int Hour = 0;     ///< 1..24
    int Position = 0; ///< the slider position, 0 at the top
    bool operator==(const HourPosition&) const = default;
};

/// The hours a drag crosses from (fromHour, fromPosition) to (toHour, toPosition), each with the
/// position on the straight line between the two (rounded to the nearest, halves away from zero), in
/// the order of the drag and without the hour it started from unless it is the only one. Hours outside
/// 1..24 are left out.
std::vector<HourPosition> DragStroke(int fromHour, int fromPosition, int toHour, int toPosition);

} // namespace corvaline
