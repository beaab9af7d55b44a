/*
 * Moves stored schedule values when the range or the number of steps changes. Each value either
 * keeps its relative place between minimum and maximum or is snapped to the nearest step. The
 * per-value rules are applied to every day type except the shown one, whose values the sliders
 * hold.
 */
#include "schedulevalues.h"

#include "slidermapping.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace corvaline {

namespace {

double KeepWithin(double v, double a, double b) {
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

// Values far outside the range could overflow; such a value stays as it was rather than become infinite.
double FiniteOr(double result, double v) {
    return std::isfinite(result) ? result : v;
}

// Day types run 1..DayTypes and hours 1..Hours, the same one-based indexes ScheduleValues uses;
// shownDay is skipped whole.
void ForHiddenDays(ScheduleValues& values, int shownDay, const std::function<double(double)>& change) {
    for (int day = 1; day <= DayTypes; ++day) {
        if (day == shownDay)
            continue;
        for (int hour = 1; hour <= Hours; ++hour)
            values(day, hour) = change(values(day, hour));
    }
}

} // namespace

double RescaledToMinimum(double v, double oldMin, double newMin, double max) {
    // An empty old range gives no relative place, so the value is only clamped: v 7 with the new
    // range 2..5 gives 5.
    if (max == oldMin)
        return KeepWithin(v, newMin, max);
    // Example: v 5 in 0..10 with the minimum moved to 4 gives 4 + 5 * 6 / 10 = 7, still halfway.
    return FiniteOr(newMin + (v - oldMin) * (max - newMin) / (max - oldMin), v);
}

double RescaledToMaximum(double v, double min, double oldMax, double newMax) {
    if (oldMax == min)
        return KeepWithin(v, min, newMax);
    // Same rule with the top end moving: v 5 in 0..10 with the maximum moved to 20 gives 0 + 5 *
    // 20 / 10 = 10.
    return FiniteOr(min + (v - min) * (newMax - min) / (oldMax - min), v);
}

double MovedOntoSteps(double v, double min, double max, int n) {
    if (n <= 0)
        return v;
    if (max == min)
        return min;
    // k is the step index. v 2.5 in 0..10 with n 4 gives 1.0, so k is 1 and the result is 2.5. v
    // 1.25 gives 0.5, which rounds to step 0.
    const double k = RoundHalfEven((v - min) / (max - min) * n);
    return FiniteOr(min + k / n * (max - min), v);
}

void RescaleToMinimum(ScheduleValues& values, int shownDay, double oldMin, double newMin, double max) {
    ForHiddenDays(values, shownDay, [&](double v) { return RescaledToMinimum(v, oldMin, newMin, max); });
}

void RescaleToMaximum(ScheduleValues& values, int shownDay, double min, double oldMax, double newMax) {
    ForHiddenDays(values, shownDay, [&](double v) { return RescaledToMaximum(v, min, oldMax, newMax); });
}

void MoveOntoSteps(ScheduleValues& values, int shownDay, double min, double max, int n) {
    ForHiddenDays(values, shownDay, [&](double v) { return MovedOntoSteps(v, min, max, n); });
}

} // namespace corvaline
