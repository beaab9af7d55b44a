#include "scale.h"

#include <cmath>

namespace bramoli {

namespace {

/// Rounding to the nearest integer, halves to even.
Real RoundEven(Real x) {
    // nearbyint follows the rounding mode; the program never changes it from round-to-nearest-even.
    return std::nearbyint(x);
}

/// The tick count after one interval is taken away: one less, doubled when that falls below 5.
int FewerTicks(int n) {
    --n;
    return n < 5 ? 2 * n : n;
}

/// Digits for a range divided into ticks intervals.
int DigitsFor(Real range, int ticks) {
    if (!(range > 0) || !std::isfinite(static_cast<double>(range)) || ticks <= 0)
        return 0;
    const auto k = static_cast<int>(RoundEven(std::log10(range / ticks)));
    return k <= 0 ? 1 - k : 0;
}

} // namespace

TAxisScale ScaleMinMax(Real minimum, Real maximum) {
    TAxisScale s;
    const Real rawMin = minimum;
    const Real rawMax = maximum;
    const Real d = maximum - minimum;
    if (d == 9.99e99L || d == 1e99L || std::fabs(d) < 1e-9L || d <= 0 ||
        !std::isfinite(static_cast<double>(d))) {
        if (std::fabs(d) < 1e-9L) {
            maximum += 0.5L;
            minimum -= 0.5L;
        }
        s.Minimum = minimum;
        s.Maximum = maximum;
        s.Digits = DigitsFor(maximum - minimum, s.Ticks);
        return s;
    }

    const Real e = std::trunc(std::log10(d));
    Real step = std::pow(10.0L, e);
    if (step / 5 > d)
        step /= 5;
    else if (step / 2 > d)
        step /= 2;

    Real lo = std::trunc(minimum / step) * step;
    while (lo > rawMin)
        lo -= step;
    Real hi = std::trunc((0.99L * step + maximum) / step) * step;
    while (hi < rawMax)
        hi += step;

    Real x = (hi - lo) / step;
    while (x < 10)
        x *= 10;
    int ticks = 5;
    for (int n = 9; n >= 3; --n) {
        if (std::fabs(RoundEven(x / n) * n - x) < 1e-6L) {
            ticks = n;
            break;
        }
    }

    int digits = DigitsFor(hi - lo, ticks);
    if (std::fabs(e) >= 5)
        digits = 3;

    // Tightening: an outer tick interval that holds no data is dropped. Each change narrows the range
    // by at least a tenth while it still covers the data, so the passes end; the bound is a safeguard.
    for (int pass = 0; pass < 1000; ++pass) {
        bool changed = false;
        int n = ticks == 5 ? 10 : ticks;
        ticks = n;
        const Real c = lo + (n - 1) * (hi - lo) / n;
        if (c >= rawMax) {
            hi = c;
            n = FewerTicks(n);
            ticks = n;
            changed = true;
        }
        const Real c2 = lo + (hi - lo) / n;
        if (c2 <= rawMin) {
            lo = c2;
            n = FewerTicks(n);
            ticks = n;
            changed = true;
        }
        if (!changed)
            break;
    }

    s.Minimum = lo;
    s.Maximum = hi;
    s.Ticks = ticks;
    s.Digits = digits;
    s.Rounded = true;
    return s;
}

void ColumnRange(const TColumnTable& table, const std::vector<int>& columns, Real& minimum, Real& maximum) {
    minimum = 1e60L;
    maximum = -1e60L;
    for (const int c : columns) {
        if (c < 0 || c >= table.ColumnCount)
            continue;
        const auto i = static_cast<std::size_t>(c);
        minimum = std::min(minimum, static_cast<Real>(table.Minimum[i]));
        maximum = std::max(maximum, static_cast<Real>(table.Maximum[i]));
    }
}

TAxisProposal MinMax(const TColumnTable& table, const std::vector<int>& columns) {
    Real lo = 0, hi = 0;
    ColumnRange(table, columns, lo, hi);
    const TAxisScale s = ScaleMinMax(lo, hi);
    TAxisProposal p;
    p.Digits = s.Digits;
    p.Ticks = s.Ticks;
    p.MinimumText = FormatReal(ChooseRealFormat(s.Minimum, s.Digits + 1), s.Minimum);
    p.MaximumText = FormatReal(ChooseRealFormat(s.Maximum, s.Digits + 1), s.Maximum);
    return p;
}

TAxisProposal MinMax(Real storedMinimum, Real storedMaximum, RealFormat storedFormat, int storedTicks) {
    TAxisProposal p;
    p.Digits = storedFormat.Decimals;
    p.Ticks = storedTicks;
    p.MinimumText = FormatReal(storedFormat, storedMinimum);
    p.MaximumText = FormatReal(storedFormat, storedMaximum);
    return p;
}

} // namespace bramoli
