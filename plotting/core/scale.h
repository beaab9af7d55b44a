// Axis limits proposed for a plot: rounded limits, a tick count and a number of digits. Plain C++.
#pragma once

#include "lib1.h"
#include "outputfile.h"

#include <string>
#include <vector>

namespace bramoli {

/// The limits proposed for a raw range of values.
struct TAxisScale {
    Real Minimum = 0;
    Real Maximum = 0;
    int Ticks = 5;
    int Digits = 0;
    /// False for a degenerate range, which is shown as it is (widened by 0.5 on each side when it is
    /// narrower than 1e-9); Ticks then stays 5 and Digits suits the shown range.
    bool Rounded = false;
};

/// Rounds a raw range outwards to whole steps, picks a tick count that divides it evenly and tightens
/// the limits to the data where a whole tick interval lies outside it.
TAxisScale ScaleMinMax(Real minimum, Real maximum);

/// What an axis's controls show: the number of digits, the limits as texts and the tick count.
struct TAxisProposal {
    int Digits = 0;
    int Ticks = 5;
    std::string MinimumText;
    std::string MaximumText;
};

/// The raw range of the given columns: the smallest minimum and the largest maximum (1e60 and -1e60
/// when no column is given).
void ColumnRange(const TColumnTable& table, const std::vector<int>& columns, Real& minimum, Real& maximum);

/// New-plot mode: the proposal for the given columns, each limit written with digits + 1 significant
/// digits.
TAxisProposal MinMax(const TColumnTable& table, const std::vector<int>& columns);

/// Overlay mode: the target plot's stored limits in its stored format; digits and ticks are those
/// stored with the axis.
TAxisProposal MinMax(Real storedMinimum, Real storedMaximum, RealFormat storedFormat, int storedTicks);

} // namespace bramoli
