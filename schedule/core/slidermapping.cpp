/*
 * Converts between slider positions and values, rounding half to even. Positions count from 0 at
 * the maximum to n at the minimum, and they are clamped to 0..n.
 */
#include "slidermapping.h"

#include <algorithm>
#include <cmath>

namespace corvaline {

double RoundHalfEven(double x) {
    const double nearest = std::round(x); // halves away from zero
    // Only an exact half reaches this branch. Halving it lands on a quarter, whose nearest integer
    // doubles to the even neighbour: 3.5 -> 1.75 -> 2 -> 4, and 2.5 -> 1.25 -> 1 -> 2.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        return 2.0 * std::round(x / 2.0);
    return nearest;
}

int RoundToInt(double x, int lo, int hi) {
    // NaN cannot be clamped or cast to int, so it maps to lo.
    if (std::isnan(x))
        return lo;
    const double r = RoundHalfEven(std::clamp(x, static_cast<double>(lo), static_cast<double>(hi)));
    return static_cast<int>(r);
}

double ValueFromPosition(int p, int n, double minValue, double maxValue) {
    if (n <= 0)
        return maxValue;
    return minValue + static_cast<double>(n - p) / n * (maxValue - minValue);
}

int PositionFromValue(double value, int n, double minValue, double maxValue) {
    if (n <= 0 || maxValue == minValue)
        return 0;
    // Example: value 2.5 in 0..10 with n 4 gives 4 - 1 = position 3.
    const double p = n - (value - minValue) / (maxValue - minValue) * n;
    return RoundToInt(p, 0, n);
}

int RelativePosition(int p, int n, int newN) {
    if (n <= 0 || newN <= 0)
        return 0;
    // Example: position 3 of 4 moved to 10 intervals gives 7.5, which rounds to 8.
    return RoundToInt(static_cast<double>(p) * newN / n, 0, newN);
}

} // namespace corvaline
