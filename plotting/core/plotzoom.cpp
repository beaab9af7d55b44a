/*
 * Maps axis values to fractions of an axis and back, working on log10 values when the axis is
 * logarithmic, and uses that mapping for zooming, panning and hit-testing. LineInOrder decides
 * whether a line's X values are monotonic and free of NaN, so PointsBetween can binary-search
 * them. TLineOrderCache keeps that answer, plus per-block Y extremes, for each line's value
 * arrays. NearestPoint measures pixel distances to the cursor and narrows ordered lines through
 * PointsBetween. TPlotZoom keeps a list of views with a present index, and Show is the one place
 * where views are added or merged.
 */
#include "plotzoom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bramoli {

namespace {

// Returned by the mappings and used in NearestPoint, so that points that cannot be placed give NaN
// distances, fail every comparison and are skipped.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
/// Limits beyond this count as infinite (the number formats show them as "inf").
constexpr Real Largest = 1e98L;
/// A view narrower than this part of its values' size cannot be drawn apart in double precision.
constexpr Real Narrowest = 1e-12L;

/// The axis's coordinates: the value itself, or its log10 on a logarithmic axis; false when there are
/// none.
bool AxisCoordinates(Real min, Real max, bool logarithmic, Real& lo, Real& range) {
    if (logarithmic) {
        // Written as !(x > 0) so that NaN limits are rejected as well as zero and negative ones.
        if (!(min > 0) || !(max > 0))
            return false;
        min = std::log10(min);
        max = std::log10(max);
    }
    lo = min;
    range = max - min;
    // Equal limits give range 0 and are rejected, so the divisions that use range never divide by
    // zero.
    return std::isfinite(lo) && std::isfinite(range) && range != 0;
}

} // namespace

double AxisFraction(Real v, Real min, Real max, bool logarithmic) {
    Real lo = 0, range = 1;
    if (!AxisCoordinates(min, max, logarithmic, lo, range))
        return NaN;
    if (logarithmic) {
        if (!(v > 0))
            return NaN;
        v = std::log10(v);
    }
    // Example: v = 10 on a logarithmic axis from 1 to 100 gives lo 0 and range 2, so (1 - 0) / 2 =
    // 0.5.
    return static_cast<double>((v - lo) / range);
}

Real AxisValue(double f, Real min, Real max, bool logarithmic) {
    Real lo = 0, range = 1;
    if (!AxisCoordinates(min, max, logarithmic, lo, range))
        return NaN;
    const Real t = lo + static_cast<Real>(f) * range;
    // Example: f = 0.5 on a logarithmic axis from 1 to 100 gives t = 1, and 10^1 = 10.
    return logarithmic ? std::pow(10.0L, t) : t;
}

bool LineInOrder(const TPlotLine& line) {
    // Branch-free passes over blocks, stopping at the first block that settles the answer.
    constexpr std::size_t Block = 4096;
    const std::size_t n = std::min(line.X.size(), line.Y.size());
    const double* xs = line.X.data();
    const double* ys = line.Y.data();
    // up and down carry over from block to block, so monotonicity is judged over the whole line.
    // Equal neighbours keep both true, and an empty line counts as in order.
    bool up = true, down = true;
    for (std::size_t start = 0; start < n; start += Block) {
        const std::size_t end = std::min(n, start + Block);
        bool numbers = true;
        for (std::size_t i = start; i < end; ++i)
            numbers &= (xs[i] == xs[i]) & (ys[i] == ys[i]);
        // Starting at max(start, 1) compares each block's first point with the last point of the
        // previous block, so a change of direction at a block boundary is not missed.
        for (std::size_t i = std::max<std::size_t>(start, 1); i < end; ++i) {
            up &= !(xs[i] < xs[i - 1]);
            down &= !(xs[i] > xs[i - 1]);
        }
        if (!numbers || !(up || down))
            return false;
    }
    return true;
}

TLineOrderCache::Entry& TLineOrderCache::Find(const TPlotLine& line) {
    const std::size_t n = std::min(line.X.size(), line.Y.size());
    // Entries are identified by the addresses of the value arrays. Values that move get a new
    // entry, and the old entry stays in entries_ until Clear.
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.X == line.X.data() && e.Y == line.Y.data(); });
    // The same arrays with a different count are checked again. The replacement entry has no
    // blocks, so Blocks rebuilds them.
    if (it != entries_.end() && it->Count == n)
        return *it;
    Entry entry;
    entry.X = line.X.data();
    entry.Y = line.Y.data();
    entry.Count = n;
    entry.InOrder = LineInOrder(line);
    if (it != entries_.end()) {
        *it = std::move(entry);
        return *it;
    }
    entries_.push_back(std::move(entry));
    return entries_.back();
}

bool TLineOrderCache::InOrder(const TPlotLine& line) {
    return Find(line).InOrder;
}

const TLineBlocks* TLineOrderCache::Blocks(const TPlotLine& line) {
    Entry& e = Find(line);
    if (!e.InOrder)
        return nullptr;
    // Built once per entry, on the first request.
    if (!e.HasBlocks) {
        constexpr std::size_t P = TLineBlocks::Points;
        // Only whole blocks are covered. With Count 600 and 256 points per block there are 2
        // blocks over points 0..511, and points 512..599 are in no block.
        const std::size_t blocks = e.Count / P;
        e.Blocks.Min.resize(blocks);
        e.Blocks.Max.resize(blocks);
        const double* ys = line.Y.data();
        for (std::size_t b = 0; b < blocks; ++b) {
            double lo = ys[b * P], hi = lo;
            for (std::size_t k = b * P + 1; k < (b + 1) * P; ++k) {
                lo = std::min(lo, ys[k]);
                hi = std::max(hi, ys[k]);
            }
            e.Blocks.Min[b] = lo;
            e.Blocks.Max[b] = hi;
        }
        e.HasBlocks = true;
    }
    return &e.Blocks;
}

std::pair<std::size_t, std::size_t> PointsBetween(const TPlotLine& line, double lo, double hi, bool inOrder) {
    const std::size_t n = std::min(line.X.size(), line.Y.size());
    // Lines that are not in order, empty lines and NaN bounds fall back to the whole line.
    if (!inOrder || n == 0 || std::isnan(lo) || std::isnan(hi))
        return {0, n};
    if (lo > hi)
        std::swap(lo, hi);
    const double* xs = line.X.data();
    std::size_t first = 0, last = n;
    // A monotonic line rises when its first X is no larger than its last, so that one comparison
    // chooses the search.
    if (xs[0] <= xs[n - 1]) {
        first = static_cast<std::size_t>(std::lower_bound(xs, xs + n, lo) - xs);
        last = static_cast<std::size_t>(std::upper_bound(xs, xs + n, hi) - xs);
    } else {
        // For falling X: first is the first index with x <= hi, and last is the first index with x
        // < lo.
        first = static_cast<std::size_t>(std::partition_point(xs, xs + n, [hi](double x) { return x > hi; }) -
                                         xs);
        last = static_cast<std::size_t>(std::partition_point(xs, xs + n, [lo](double x) { return x >= lo; }) -
                                        xs);
    }
    // Example: X 0,1,2,3,4 with lo 1.5 and hi 2.5 gives first 2 and last 3, widened and clamped to
    // {1, 4}.
    return {first > 0 ? first - 1 : 0, std::min(n, last + 1)};
}

std::optional<TPlotPointRef> NearestPoint(const TPlotRecord& record, const TPlotLimits& view, double fx,
                                          double fy, double width, double height, double maxPixels,
                                          const std::vector<bool>& inOrder) {
    Real xlo = 0, xrange = 1, ylo = 0, yrange = 1;
    if (!AxisCoordinates(view.XMin, view.XMax, record.XLog, xlo, xrange) ||
        !AxisCoordinates(view.YMin, view.YMax, record.YLog, ylo, yrange) || !(width > 0) || !(height > 0))
        return std::nullopt;
    // Pixels along each axis from the view's minimum, in double: this runs over many points.
    const double xl = static_cast<double>(xlo), xs = width / static_cast<double>(xrange);
    const double yl = static_cast<double>(ylo), ys = height / static_cast<double>(yrange);
    const bool xLog = record.XLog, yLog = record.YLog;
    const double cx = fx * width, cy = fy * height;
    // The search window is maxPixels either side of fx, converted to X values through the view.
    const double reach = maxPixels / width;
    const double lo = static_cast<double>(AxisValue(fx - reach, view.XMin, view.XMax, xLog));
    const double hi = static_cast<double>(AxisValue(fx + reach, view.XMin, view.XMax, xLog));

    std::optional<TPlotPointRef> best;
    // Points farther than maxPixels never qualify. Because the test is <=, a later point at an
    // equal distance replaces the earlier one.
    double bestDistance = maxPixels * maxPixels;
    for (std::size_t l = 0; l < record.Lines.size(); ++l) {
        const TPlotLine& line = record.Lines[l];
        // Lines without a flag in inOrder are searched whole.
        const bool ordered = l < inOrder.size() && inOrder[l];
        const auto [first, last] = PointsBetween(line, lo, hi, ordered);
        for (std::size_t i = first; i < last; ++i) {
            double x = line.X[i], y = line.Y[i];
            if (xLog)
                x = x > 0 ? std::log10(x) : NaN;
            if (yLog)
                y = y > 0 ? std::log10(y) : NaN;
            const double dx = (x - xl) * xs - cx;
            const double dy = (y - yl) * ys - cy;
            const double d = dx * dx + dy * dy;
            if (d <= bestDistance) {
                bestDistance = d;
                best = TPlotPointRef{l, i};
            }
        }
    }
    return best;
}

void TPlotZoom::Restart(const TPlotLimits& saved, bool xLog, bool yLog) {
    saved_ = saved;
    xLog_ = xLog;
    yLog_ = yLog;
    // Drops the whole history; the saved limits become the only step.
    steps_.assign(1, saved);
    at_ = 0;
    merging_ = false;
}

bool TPlotZoom::Usable(Real min, Real max, bool logarithmic) const {
    // Limits beyond Largest are refused, because they would show as "inf".
    if (!std::isfinite(min) || !std::isfinite(max) || std::fabs(min) > Largest || std::fabs(max) > Largest)
        return false;
    Real lo = 0, range = 1;
    if (!AxisCoordinates(min, max, logarithmic, lo, range))
        return false;
    // The check is relative: lo = 1e6 with range 1e-7 fails, since 1e-7 is not above 1e-12 * 1e6 =
    // 1e-6.
    return std::fabs(range) > Narrowest * std::max(std::fabs(lo), std::fabs(lo + range));
}

bool TPlotZoom::Show(TPlotLimits view, bool merge) {
    // A view equal to the present one is refused, so history never holds two identical
    // neighbouring steps.
    if (!Usable(view.XMin, view.XMax, xLog_) || !Usable(view.YMin, view.YMax, yLog_) || view == View())
        return false;
    // A step is merged only while a merge run is going on and the present step is the last. The
    // at_ > 0 test keeps the first, saved step from being overwritten.
    if (merge && merging_ && at_ + 1 == steps_.size() && at_ > 0) {
        steps_[at_] = view;
    } else {
        // Any steps after the present one, left by Back, are dropped.
        steps_.resize(at_ + 1);
        steps_.push_back(view);
        ++at_;
    }
    merging_ = merge;
    return true;
}

bool TPlotZoom::ZoomTo(double x0, double y0, double x1, double y1) {
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    const TPlotLimits& v = View();
    TPlotLimits next = v;
    // An axis shown whole keeps its limits exactly.
    if (x0 != 0 || x1 != 1) {
        next.XMin = AxisValue(x0, v.XMin, v.XMax, xLog_);
        next.XMax = AxisValue(x1, v.XMin, v.XMax, xLog_);
    }
    if (y0 != 0 || y1 != 1) {
        next.YMin = AxisValue(y0, v.YMin, v.YMax, yLog_);
        next.YMax = AxisValue(y1, v.YMin, v.YMax, yLog_);
    }
    // Cleared even when Show refuses the view, so a following merged step starts a new history
    // step.
    merging_ = false;
    return Show(next, false);
}

bool TPlotZoom::ZoomAround(double fx, double fy, double factorX, double factorY, bool merge) {
    if (!(factorX > 0) || !(factorY > 0))
        return false;
    const TPlotLimits& v = View();
    TPlotLimits next = v;
    // The new limits sit at fractions fx(1 - f) and fx + (1 - fx)f, so fx keeps its place.
    // Example: fx 0.25 and f 0.5 give 0.125 and 0.625, and 0.125 + 0.25 * 0.5 = 0.25.
    next.XMin = AxisValue(fx * (1 - factorX), v.XMin, v.XMax, xLog_);
    next.XMax = AxisValue(fx + (1 - fx) * factorX, v.XMin, v.XMax, xLog_);
    next.YMin = AxisValue(fy * (1 - factorY), v.YMin, v.YMax, yLog_);
    next.YMax = AxisValue(fy + (1 - fy) * factorY, v.YMin, v.YMax, yLog_);
    // An axis that is not scaled keeps its limits exactly.
    if (factorX == 1)
        next.XMin = v.XMin, next.XMax = v.XMax;
    if (factorY == 1)
        next.YMin = v.YMin, next.YMax = v.YMax;
    return Show(next, merge);
}

bool TPlotZoom::Pan(double dx, double dy, bool merge) {
    const TPlotLimits& v = View();
    TPlotLimits next = v;
    if (dx != 0) {
        // Example: dx 0.1 on a view from 0 to 10 gives limits from 1 to 11.
        next.XMin = AxisValue(dx, v.XMin, v.XMax, xLog_);
        next.XMax = AxisValue(1 + dx, v.XMin, v.XMax, xLog_);
    }
    if (dy != 0) {
        next.YMin = AxisValue(dy, v.YMin, v.YMax, yLog_);
        next.YMax = AxisValue(1 + dy, v.YMin, v.YMax, yLog_);
    }
    return Show(next, merge);
}

bool TPlotZoom::SetX(Real min, Real max) {
    TPlotLimits next = View();
    next.XMin = min;
    next.XMax = max;
    // Always asks to merge. The first call of a run still adds a step, and the calls that follow
    // replace it.
    return Show(next, true);
}

bool TPlotZoom::Reset() {
    // Refused when the present view already equals the saved limits.
    merging_ = false;
    return Show(saved_, false);
}

bool TPlotZoom::Back() {
    // Ends a merge run, so a step taken after moving through the history is not merged into an old
    // step.
    merging_ = false;
    if (!CanBack())
        return false;
    --at_;
    return true;
}

bool TPlotZoom::Forward() {
    merging_ = false;
    if (!CanForward())
        return false;
    ++at_;
    return true;
}

} // namespace bramoli
