// Arithmetic between slider positions and values. Position 0 is the top of the slider and shows the
// maximum; position n (the number of intervals) shows the minimum.
#pragma once

namespace corvaline {

/// x rounded to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double x);

/// x rounded half to even and kept within [lo, hi].
int RoundToInt(double x, int lo, int hi);

/// The value shown at position p of n intervals: minValue + (n - p) / n * (maxValue - minValue).
/// With no intervals (n <= 0) the single position shows maxValue.
double ValueFromPosition(int p, int n, double minValue, double maxValue);

/// The position of value: n - (value - minValue) / (maxValue - minValue) * n, rounded half to even and
/// kept within 0..n. A zero range or no intervals gives position 0.
int PositionFromValue(double value, int n, double minValue, double maxValue);

/// Position p of n intervals moved to newN intervals at the same relative place (p * newN / n rounded half
/// to even); from no intervals the result is 0.
int RelativePosition(int p, int n, int newN);

} // namespace corvaline
