// The zoomed view of a plot: the limits the window draws with, apart from the record's, and the history
// of views for back and forward; the mapping between axis values and positions along an axis; and the
// search for the plotted point nearest to a position. Plain C++.
#pragma once

#include "plotmodel.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace bramoli {

/// Where v lies between min (0) and max (1) along an axis, measured on log10 values on a logarithmic
/// axis; NaN when the axis cannot place it (a value of 0 or less on a logarithmic axis, limits that give
/// no scale).
double AxisFraction(Real v, Real min, Real max, bool logarithmic);
/// The value at fraction f between min and max (the inverse of AxisFraction).
Real AxisValue(double f, Real min, Real max, bool logarithmic);

/// Whether a line's X values never decrease or never increase and neither X nor Y holds a NaN: its
/// points can then be found by their X with a binary search.
bool LineInOrder(const TPlotLine& line);

/// The lowest and highest Y of each whole block of Points points of a line, so that the extremes of a
/// long stretch are read from its blocks instead of from every point.
struct TLineBlocks {
    static constexpr std::size_t Points = 256;
    std::vector<double> Min;
    std::vector<double> Max;
};

/// LineInOrder of the lines drawn, and the blocks of those in order, kept between drawings: a line is
/// checked again when its values have moved or their count changed, and after Clear (a caller that
/// changes values in place clears it).
class TLineOrderCache {
public:
    bool InOrder(const TPlotLine& line);
    /// The blocks of a line in order; none for a line not in order.
    const TLineBlocks* Blocks(const TPlotLine& line);
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        const double* X = nullptr;
        const double* Y = nullptr;
        std::size_t Count = 0;
        bool InOrder = false;
        bool HasBlocks = false;
        TLineBlocks Blocks;
    };
    Entry& Find(const TPlotLine& line);
    std::vector<Entry> entries_;
};

/// The indexes [first, last) of the points of a line in order (see LineInOrder) whose X lies between lo
/// and hi, with one more point on each side (the segments that leave the range); the whole line when it
/// is not in order.
std::pair<std::size_t, std::size_t> PointsBetween(const TPlotLine& line, double lo, double hi, bool inOrder);

/// A plotted point: the line's index in the record and the point's index in the line.
struct TPlotPointRef {
    std::size_t Line = 0;
    std::size_t Point = 0;
    bool operator==(const TPlotPointRef&) const = default;
};

/// The point of the record's lines nearest to the position (fx, fy), given as fractions of the view's
/// axes, measured in pixels of a plot rectangle width x height; none when no point lies within
/// maxPixels. inOrder says for each line whether LineInOrder holds (lines in order are searched only
/// near fx).
std::optional<TPlotPointRef> NearestPoint(const TPlotRecord& record, const TPlotLimits& view, double fx,
                                          double fy, double width, double height, double maxPixels,
                                          const std::vector<bool>& inOrder);

/// The view of a plot: its limits and the steps that led there. The first step is the record's limits
/// (the saved ones); zooming and panning add steps after the present one and drop any that were undone.
/// Positions and sizes are fractions of the present view's axes: 0 at its minimum, 1 at its maximum.
class TPlotZoom {
public:
    TPlotZoom() = default;
    TPlotZoom(const TPlotLimits& saved, bool xLog, bool yLog) { Restart(saved, xLog, yLog); }

    /// A new view of saved limits with no history.
    void Restart(const TPlotLimits& saved, bool xLog, bool yLog);
    /// The record's limits became the present view (applied): the history stays.
    void SetSaved(const TPlotLimits& saved) { saved_ = saved; }

    const TPlotLimits& View() const { return steps_[at_]; }
    const TPlotLimits& Saved() const { return saved_; }
    bool Zoomed() const { return !(View() == saved_); }

    /// Shows the part from (x0, y0) to (x1, y1) (in either order). False (nothing changes) when the
    /// part is the whole view or too small to show.
    bool ZoomTo(double x0, double y0, double x1, double y1);
    /// Scales the view by factorX and factorY (below 1 zooms in) around the position (fx, fy), which
    /// keeps its place. Steps of the same kind in a row (wheel turns, key presses) make one history step.
    bool ZoomAround(double fx, double fy, double factorX, double factorY, bool merge = false);
    /// Moves the view by dx and dy (fractions of the view): the part that was at (dx, dy) goes to (0, 0).
    bool Pan(double dx, double dy, bool merge = false);
    /// Shows the X range of another view (linked windows); Y stays.
    bool SetX(Real min, Real max);
    /// Back to the saved limits, as a new step.
    bool Reset();
    /// Steps through the history.
    bool Back();
    bool Forward();
    bool CanBack() const { return at_ > 0; }
    bool CanForward() const { return at_ + 1 < steps_.size(); }
    /// The next step is a new history step even if it could be merged.
    void EndMerge() { merging_ = false; }

private:
    bool Show(TPlotLimits view, bool merge);
    bool Usable(Real min, Real max, bool logarithmic) const;

    TPlotLimits saved_;
    bool xLog_ = false;
    bool yLog_ = false;
    std::vector<TPlotLimits> steps_ = std::vector<TPlotLimits>(1);
    std::size_t at_ = 0;
    bool merging_ = false;
};

} // namespace bramoli
