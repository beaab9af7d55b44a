// The 24 hourly values of the three day types, and how the values move when the range or the number of
// steps changes.
#pragma once

#include <array>
#include <cstddef>

namespace corvaline {

inline constexpr int DayTypes = 3; // 1 Weekday, 2 Saturday, 3 Sunday
inline constexpr int Hours = 24;

/// Values indexed by day type 1..3 and hour 1..24.
class ScheduleValues {
public:
    double& operator()(int day, int hour) { return values_[Index(day, hour)]; }
    double operator()(int day, int hour) const { return values_[Index(day, hour)]; }
    /// Every value set to v.
    void Fill(double v) { values_.fill(v); }
    /// The values in file order: Weekday hours 1..24, then Saturday, then Sunday.
    const std::array<double, DayTypes * Hours>& InOrder() const { return values_; }
    std::array<double, DayTypes * Hours>& InOrder() { return values_; }

private:
    static std::size_t Index(int day, int hour) {
        return static_cast<std::size_t>((day - 1) * Hours + hour - 1);
    }
    std::array<double, DayTypes * Hours> values_{};
};

/// v after the minimum moved from oldMin to newMin with the maximum max: it keeps its relative place.
/// When the old range was empty, v is only kept within the new range.
double RescaledToMinimum(double v, double oldMin, double newMin, double max);

/// v after the maximum moved from oldMax to newMax with the minimum min: it keeps its relative place.
/// When the old range was empty, v is only kept within the new range.
double RescaledToMaximum(double v, double min, double oldMax, double newMax);

/// v moved onto the nearest of n steps between min and max (halves to the even step); an empty range gives
/// min, no steps (n <= 0) leave v as it is.
double MovedOntoSteps(double v, double min, double max, int n);

/// RescaledToMinimum applied to every day type except shownDay (whose values live in the sliders).
void RescaleToMinimum(ScheduleValues& values, int shownDay, double oldMin, double newMin, double max);

/// RescaledToMaximum applied to every day type except shownDay.
void RescaleToMaximum(ScheduleValues& values, int shownDay, double min, double oldMax, double newMax);

/// MovedOntoSteps applied to every day type except shownDay.
void MoveOntoSteps(ScheduleValues& values, int shownDay, double min, double max, int n);

} // namespace corvaline
