/*
 * Bulk edits on ScheduleValues: copying a day type, filling an hour range, and interpolating
 * slider positions along a drag; an invalid day type makes the first two do nothing.
 */
#include "scheduleedits.h"

#include <algorithm>
#include <cmath>

namespace corvaline {

namespace {

bool IsDay(int day) {
    return day >= 1 && day <= DayTypes;
}

} // namespace

void CopyDay(ScheduleValues& values, int from, const std::vector<int>& to) {
    if (!IsDay(from))
        return;
    for (const int day : to) {
        if (!IsDay(day) || day == from)
            continue;
        for (int hour = 1; hour <= Hours; ++hour)
            values(day, hour) = values(from, hour);
    }
}

void SetHours(ScheduleValues& values, int day, int first, int last, double v) {
    if (!IsDay(day))
        return;
    const int low = std::clamp(std::min(first, last), 1, Hours);
    const int high = std::clamp(std::max(first, last), 1, Hours);
    for (int hour = low; hour <= high; ++hour)
        values(day, hour) = v;
}

std::vector<HourPosition> DragStroke(int fromHour, int fromPosition, int toHour, int toPosition) {
    std::vector<HourPosition> stroke;
    const auto add = [&stroke](int hour, int position) {
        if (hour >= 1 && hour <= Hours)
            stroke.push_back({hour, position});
    };
    if (fromHour == toHour) {
        add(toHour, toPosition);
        return stroke;
    }
    const int step = toHour > fromHour ? 1 : -1;
    const double span = toHour - fromHour;
    // Example: from hour 3 at 10 to hour 5 at 20 gives hour 4 at 15 and hour 5 at 20; the start
    // hour is skipped.
    for (int hour = fromHour + step; hour != toHour + step; hour += step) {
        // t uses the unfiltered hour, so hours dropped outside 1..24 do not shift the positions of
        // the others.
        const double t = (hour - fromHour) / span;
        add(hour, static_cast<int>(std::lround(fromPosition + t * (toPosition - fromPosition))));
    }
    return stroke;
}

} // namespace corvaline
