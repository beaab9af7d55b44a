/*
 * Paints a plot record through a QPainter: axes with ticks, labels and grid, the titles, each data
 * line with its symbols, and the legend. Free helpers turn tick counts into tick values, values
 * into pixels through TAxisMap, and dense lines into shorter polylines. TPlotPainter takes its
 * limits from the canvas view when one is set, and from the record otherwise. DisplayPlot is the
 * entry point. It clears the label list, the widest Y label and the extent, fills the plot
 * rectangle, and draws the axes and titles only when there are lines, then every line, then the
 * legend. DrawYAxis must run before DrawTitles, which places the Y title beside the widest Y
 * label. Every drawn piece widens Extent_, except when printing.
 */
#include "plotpainter.h"

#include "lib1.h"
#include "qtconv.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace bramoli {

namespace {

// Guards against tick counts and limits read from damaged files: no axis gets more ticks than this.
constexpr int MaxTicks = 10000;

constexpr int NoPixel = TAxisMap::NoPixel;

// lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int RoundInt(double v) {
    return static_cast<int>(std::lround(v));
}

/// Titles, names and labels as shown: UTF-8 when valid, else Windows-1252 (as the dialogs show them).
QString Q(const std::string& s) {
    return FromStoredText(s);
}

} // namespace

// Indices outside 0..15 fall back to entry 0, which is black.
QColor PlotColor(int index) {
    static const std::array<QColor, 16> palette = {
        QColor(0, 0, 0),     QColor(0, 0, 255),   QColor(255, 0, 0),     QColor(0, 128, 0),
        QColor(128, 0, 128), QColor(128, 0, 0),   QColor(255, 255, 0),   QColor(0, 255, 0),
        QColor(128, 128, 0), QColor(0, 255, 255), QColor(128, 128, 128), QColor(255, 0, 255),
        QColor(0, 0, 128),   QColor(0, 128, 128), QColor(192, 192, 192), QColor(255, 255, 0)};
    if (index < 0 || index >= static_cast<int>(palette.size()))
        return palette[0];
    return palette[static_cast<std::size_t>(index)];
}

// The base width is the truncated scale minus one, and at least 1: scale 1 gives 1, and 3.7 gives
// 2. Kind 3 takes twice the truncated scale, capped at 5: scale 1 gives 2, and 4 gives 5. Kind 6
// is always 1 pixel and solid. Kind 1 and any unlisted kind are solid at the base width.
QPen PlotPen(int kind, const QColor& color, double scale) {
    const int w = std::max(1, static_cast<int>(std::trunc(scale)) - 1);
    QPen pen(color);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    switch (kind) {
    case 2:
        pen.setStyle(Qt::DotLine);
        pen.setWidth(w);
        break;
    case 3:
        pen.setWidth(std::min(5, static_cast<int>(std::trunc(2 * scale))));
        break;
    case 4:
        pen.setStyle(Qt::DashLine);
        pen.setWidth(w);
        break;
    case 5:
        pen.setStyle(Qt::DashDotLine);
        pen.setWidth(w);
        break;
    case 6:
        pen.setWidth(1);
        break;
    default:
        pen.setWidth(w);
        break;
    }
    return pen;
}

// Styles other than these three draw no line, so such a line shows only its symbols.
std::optional<int> LineStylePen(int style) {
    switch (style) {
    case PlotStyleSolid:
        return 1;
    case PlotStyleThick:
        return 3;
    case PlotStyleDotted:
        return 2;
    default:
        return std::nullopt;
    }
}

// Zero or less means no symbol. Higher numbers wrap into 1..15: 15 stays 15, 16 gives 1, and 30
// gives 15.
int SymbolShape(int symbol) {
    if (symbol <= 0)
        return 0;
    return (symbol - 1) % 15 + 1;
}

// NaN limits give no ticks. On a linear axis the count is |tickCount|, or 1 when zero. Ticks run
// min, min + step, … and end with max, every one labelled. For example, 0..1 with 4 gives 0, 0.25,
// 0.5, 0.75, 1. When max is not above min, only max is returned.
std::vector<TAxisTick> AxisTicks(Real min, Real max, int tickCount, bool logarithmic) {
    std::vector<TAxisTick> ticks;
    if (std::isnan(min) || std::isnan(max))
        return ticks;
    if (!logarithmic) {
        const int n = tickCount == 0 ? 1 : std::abs(tickCount);
        const Real step = (max - min) / n;
        Real v = min;
        while (true) {
            if (!(v < max) || ticks.size() >= MaxTicks) {
                ticks.push_back({max, true});
                break;
            }
            ticks.push_back({v, true});
            const Real next = v + step;
            if (!(next > v)) { // a step too small to move on
                ticks.push_back({max, true});
                break;
            }
            v = next;
        }
        return ticks;
    }
    // A log axis needs both limits positive and finite.
    if (!(min > 0) || !(max > 0) || std::isinf(min) || std::isinf(max))
        return ticks;
    // Four or more decades, after rounding, give ticks at powers of ten only. Fewer give 1..9
    // times each power.
    const bool powersOnly = std::lround(std::log10(max) - std::log10(min)) >= 4;
    Real v = min;
    bool labelled = true;
    // Only the first tick and those reached as a power of ten (j == 10) are labelled; max inherits
    // the flag of the step that passed it. For 2..50, the ticks are 2 (labelled), 3, …, 9, 10
    // (labelled), 20, 30, 40, 50.
    while (true) {
        if (!(v < max) || ticks.size() >= MaxTicks) {
            ticks.push_back({max, labelled});
            break;
        }
        ticks.push_back({v, labelled});
        int e = static_cast<int>(std::floor(std::log10(v)));
        Real m = v / IntPower(10, e);
        // These two checks correct log10 rounding for a value at or just off a power of ten,
        // keeping m within [1, 10).
        if (m >= 9.9999999L) {
            m = 1;
            ++e;
        } else if (m < 1) {
            m *= 10;
            --e;
        }
        int j = 10;
        if (!powersOnly) {
            // This finds the first multiplier above m, with a small tolerance so a value already
            // on a multiple moves on. It stays at 10 when m is near 9 or above.
            for (j = 1; j < 10 && !(j > 1.001L * m); ++j) {
            }
        }
        Real next = j * IntPower(10, e);
        if (next == v)
            next *= 10;
        if (!(next > v) || std::isinf(next)) {
            ticks.push_back({max, false});
            break;
        }
        labelled = j == 10;
        v = next;
    }
    return ticks;
}

// Places n marks strictly between a and b with truncating division. For a = 100, b = 200 and n = 4
// they fall at 120, 140, 160 and 180. It returns nothing when n is not positive.
std::vector<int> MinorTickPixels(int a, int b, int n) {
    std::vector<int> pixels;
    if (n <= 0)
        return pixels;
    const long long d = static_cast<long long>(b) - a;
    const long long span = d < 0 ? -d : d;
    // For a = 10, b = 13 and n = 5 this gives 10, 11 and 12; for a equal to b it gives just a.
    if (n >= span) {
        // The marks are closer than a pixel: a + i x d/(n + 1) then takes every pixel from a up to
        // the one before b, and no other.
        const int step = d < 0 ? -1 : 1;
        pixels.reserve(static_cast<std::size_t>(std::max(1LL, span)));
        for (long long i = 0; i < std::max(1LL, span); ++i)
            pixels.push_back(a + static_cast<int>(i) * step);
        return pixels;
    }
    pixels.reserve(static_cast<std::size_t>(n));
    for (long long i = 1; i <= n; ++i)
        pixels.push_back(a + static_cast<int>(i * d / (n + 1)));
    return pixels;
}

// Text without 'E' gives nothing, and the caller draws it plain. "2.5E+03" gives mantissa "2.5", a
// times sign and exponent "3". "1E-05" gives an empty mantissa and "-5". "-1E+12" gives "-" and
// "12". Only one leading zero of the exponent is removed.
std::optional<TExponentLabel> SplitExponentLabel(const std::string& text) {
    const auto pos = text.find('E');
    if (pos == std::string::npos)
        return std::nullopt;
    std::string mantissa = text.substr(0, pos);
    // A mantissa of one is left out with its "x"; minus one keeps only the sign.
    const bool times = mantissa != "1" && mantissa != "-1";
    if (!times)
        mantissa.resize(mantissa.size() - 1);
    std::string exponent = text.substr(pos + 1);
    if (exponent.starts_with("+0"))
        exponent.erase(0, 2);
    else if (exponent.starts_with("-0"))
        exponent.erase(1, 1);
    else if (exponent.starts_with("+"))
        exponent.erase(0, 1);
    return TExponentLabel{std::move(mantissa), times, std::move(exponent)};
}

// Base and Span are the pixel origin and its signed length. The Y axis passes Bottom and a
// negative span, so larger values sit higher. Log maps work on log10 of the limits and need both
// positive. Equal limits or non-finite values leave the map invalid.
TAxisMap::TAxisMap(Real min, Real max, int base, int span, bool logarithmic)
    : Base_(base), Span_(span), Log_(logarithmic) {
    Real lo = min;
    Real hi = max;
    if (logarithmic) {
        if (!(min > 0) || !(max > 0)) {
            Valid_ = false;
            return;
        }
        lo = std::log10(min);
        hi = std::log10(max);
    }
    Min_ = static_cast<double>(lo);
    Range_ = static_cast<double>(hi - lo);
    Valid_ = std::isfinite(Min_) && std::isfinite(Range_) && Range_ != 0;
}

// Covers the whole line, up to the shorter of its X and Y arrays.
std::vector<QPoint> FullPath(const TPlotLine& line, const TAxisMap& xmap, const TAxisMap& ymap) {
    return FullPath(line, xmap, ymap, 0, std::min(line.X.size(), line.Y.size()));
}

// Points with no x or no y pixel are left out, so the polyline joins their neighbours. last is
// clamped to both arrays, and first at or past last gives an empty path.
std::vector<QPoint> FullPath(const TPlotLine& line, const TAxisMap& xmap, const TAxisMap& ymap,
                             std::size_t first, std::size_t last) {
    std::vector<QPoint> path;
    last = std::min({last, line.X.size(), line.Y.size()});
    path.reserve(last > first ? last - first : 0);
    for (std::size_t i = first; i < last; ++i) {
        const auto x = xmap.Pixel(line.X[i]);
        const auto y = ymap.Pixel(line.Y[i]);
        if (x && y)
            path.emplace_back(*x, *y);
    }
    return path;
}

// Reduces the whole line, taking its order from LineInOrder and using no block summaries.
std::vector<QPoint> ReducedPath(const TPlotLine& line, const TAxisMap& xmap, const TAxisMap& ymap) {
    return ReducedPath(line, xmap, ymap, 0, std::min(line.X.size(), line.Y.size()), LineInOrder(line));
}

namespace {

// The lowest and highest of ys[from, to) and the first places they hold; whole blocks in between are
// read from their summary, and only the stretch that holds an extreme is searched for its place.
void StretchExtremes(const double* ys, std::size_t from, std::size_t to, const TLineBlocks* blocks,
                     double& low, std::size_t& lowAt, double& high, std::size_t& highAt) {
    // Needs from < to. Only a strictly lower or higher value moves a mark, so ties keep the
    // earliest stretch, and find then gives the first place of the extreme. Block summaries are
    // used only when the stretch spans at least four blocks. The part-blocks at either end, and
    // any points past the summaries, are scanned directly.
    low = high = ys[from];
    lowAt = highAt = from;
    std::size_t lowFrom = from, lowTo = from, highFrom = from, highTo = from;
    auto scan = [&](std::size_t a, std::size_t b) {
        if (a >= b)
            return;
        double mn = ys[a], mx = ys[a];
        for (std::size_t k = a + 1; k < b; ++k) {
            mn = std::min(mn, ys[k]);
            mx = std::max(mx, ys[k]);
        }
        if (mn < low)
            low = mn, lowFrom = a, lowTo = b;
        if (mx > high)
            high = mx, highFrom = a, highTo = b;
    };
    constexpr std::size_t P = TLineBlocks::Points;
    if (!blocks || to - from < 4 * P) {
        scan(from, to);
    } else {
        const std::size_t firstBlock = (from + P - 1) / P;
        const std::size_t lastBlock = std::min(to / P, blocks->Min.size());
        scan(from, firstBlock * P);
        for (std::size_t b = firstBlock; b < lastBlock; ++b) {
            if (blocks->Min[b] < low)
                low = blocks->Min[b], lowFrom = b * P, lowTo = (b + 1) * P;
            if (blocks->Max[b] > high)
                high = blocks->Max[b], highFrom = b * P, highTo = (b + 1) * P;
        }
        scan(lastBlock * P, to);
    }
    if (lowTo > lowFrom)
        lowAt = static_cast<std::size_t>(std::find(ys + lowFrom, ys + lowTo, low) - ys);
    if (highTo > highFrom)
        highAt = static_cast<std::size_t>(std::find(ys + highFrom, ys + highTo, high) - ys);
}

} // namespace

// Keeps, for each pixel column, the first y, the lowest and highest y in the order they came, and
// the last y, so a solid pen lights the same pixels as the full path. For a column whose y pixels
// are 10, 30, 5, 20, the highest comes before the lowest, and the path is 10, 30, 5, 20. push
// drops a point equal to the one before it.
std::vector<QPoint> ReducedPath(const TPlotLine& line, const TAxisMap& xmap, const TAxisMap& ymap,
                                std::size_t from, std::size_t to, bool inOrder, const TLineBlocks* blocks) {
    std::vector<QPoint> path;
    const std::size_t n = std::min({to, line.X.size(), line.Y.size()});
    // The reservation is capped at 8192 points.
    path.reserve(std::min<std::size_t>(n > from ? n - from : 0, 8192));

    // The run of points on the current column: first, lowest, highest and last y, with the order in
    // which the lowest and the highest came.
    bool inRun = false;
    int runX = 0, first = 0, low = 0, high = 0, last = 0;
    std::size_t lowAt = 0, highAt = 0;
    auto push = [&path](int x, int y) {
        if (path.empty() || path.back() != QPoint(x, y))
            path.emplace_back(x, y);
    };
    auto flush = [&] {
        push(runX, first);
        if (lowAt <= highAt) {
            push(runX, low);
            push(runX, high);
        } else {
            push(runX, high);
            push(runX, low);
        }
        push(runX, last);
    };
    // Local copies and raw pointers keep the maps' fields and the arrays in registers: the vector
    // that grows in flush() could otherwise alias them.
    const TAxisMap xm = xmap;
    const TAxisMap ym = ymap;
    const double* xs = line.X.data();
    const double* ys = line.Y.data();

    if (xm.IsLinear() && ym.IsLinear() && inOrder) {
        // X in order (either way) on linear axes: the points of a column are one stretch, found by a search,
        // and a y map that is monotonic gives the column's extreme pixels from its extreme values, so only
        // four values per column are mapped.
        std::size_t i = from;
        while (i < n) {
            runX = xm.PixelOr(xs[i], NoPixel);
            auto sameColumn = [&xm, x = runX](double v) { return xm.PixelOr(v, NoPixel) == x; };
            // Galloping search: step doubles while the point step ahead is still in the column.
            // The exact end is then searched in the last doubled interval. For a column of five
            // points, steps 1, 2 and 4 match and 8 fails, so the search covers i+5 to i+8 and
            // finds i+5. This needs each column's points to lie in one stretch, which X in order
            // gives in either direction.
            std::size_t step = 1;
            while (i + step < n && sameColumn(xs[i + step]))
                step *= 2;
            const std::size_t end = static_cast<std::size_t>(
                std::partition_point(xs + i + step / 2 + 1, xs + std::min(n, i + step), sameColumn) - xs);
            double minValue = 0, maxValue = 0;
            std::size_t minAt = i, maxAt = i;
            StretchExtremes(ys, i, end, blocks, minValue, minAt, maxValue, maxAt);
            const int minPixel = ym.PixelOr(minValue, NoPixel);
            const int maxPixel = ym.PixelOr(maxValue, NoPixel);
            // On the Y axis a larger value has the smaller pixel, so the two swap there; low
            // always holds the smaller pixel.
            if (minPixel <= maxPixel) {
                low = minPixel, lowAt = minAt, high = maxPixel, highAt = maxAt;
            } else {
                low = maxPixel, lowAt = maxAt, high = minPixel, highAt = minAt;
            }
            first = ym.PixelOr(ys[i], NoPixel);
            last = ym.PixelOr(ys[end - 1], NoPixel);
            flush();
            i = end;
        }
        return path;
    }

    // Any order, log axes and values that are not numbers: every point is mapped.
    for (std::size_t i = from; i < n; ++i) {
        const int x = xm.PixelOr(xs[i], NoPixel);
        const int y = ym.PixelOr(ys[i], NoPixel);
        if (x == NoPixel || y == NoPixel)
            continue;
        if (inRun && x == runX) {
            // The index is updated before low because it compares against the old low.
            lowAt = y < low ? i : lowAt;
            low = std::min(low, y);
            highAt = y > high ? i : highAt;
            high = std::max(high, y);
            last = y;
            continue;
        }
        if (inRun)
            flush();
        inRun = true;
        runX = x;
        first = low = high = last = y;
        lowAt = highAt = i;
    }
    if (inRun)
        flush();
    return path;
}

// Adds decimals so that neighbouring tick labels of a view differ. It never removes decimals, caps
// them at 9, and leaves log axes alone. Fixed 0..0.1 with 5 ticks has step 0.02, and
// ceil(log10(50)) gives 2 decimals. An exponent label for 1000..1100 with 4 ticks has scale 1000
// and step 25, so ceil(log10(40)) also gives 2. The 1e-9 keeps a step of exactly 0.01 at 2
// decimals despite rounding in log10.
RealFormat ViewLabelFormat(RealFormat format, Real min, Real max, int tickCount, bool logarithmic) {
    const Real step = std::fabs(max - min) / (tickCount == 0 ? 1 : std::abs(tickCount));
    if (logarithmic || !std::isfinite(step) || !(step > 0))
        return format;
    // Ticks step apart differ in the decimal at 10^-d once 10^-d <= step; an exponent label's decimals
    // count from the largest value's leading digit.
    Real scale = 1;
    if (!format.Fixed) {
        const Real largest = std::max(std::fabs(min), std::fabs(max));
        scale = std::pow(10.0L, std::floor(std::log10(largest)));
    }
    const Real needed = std::ceil(std::log10(scale / step) - 1e-9L);
    if (std::isfinite(needed) && needed > format.Decimals)
        format.Decimals = static_cast<int16_t>(std::min<Real>(needed, 9));
    return format;
}

// Formats are widened only when the canvas carries a view, so an unzoomed plot keeps the record's
// own.
TPlotPainter::TPlotPainter(QPainter& painter, const TPlotRecord& record, const TPlotCanvas& canvas)
    : P_(painter), Rec_(record), C_(canvas), Lim_(canvas.View ? *canvas.View : LimitsOf(record)),
      XFormat_(record.XFormat), YFormat_(record.YFormat) {
    if (canvas.View) {
        XFormat_ = ViewLabelFormat(record.XFormat, Lim_.XMin, Lim_.XMax, record.XTicks, record.XLog);
        YFormat_ = ViewLabelFormat(record.YFormat, Lim_.YMin, Lim_.YMax, record.YTicks, record.YLog);
    }
}

int TPlotPainter::Scaled(double v) const {
    return RoundInt(v * C_.Scale);
}

// The pixel size is height times scale plus extraHeight, and at least 1. The font is bold when
// asked for or when the stored font is bold.
QFont PlotFont(const TPlotFont& f, double scale, int extraHeight, bool bold) {
    QFont font(Q(f.Face));
    font.setPixelSize(std::max(1, RoundInt(f.Height * scale) + extraHeight));
    font.setBold(bold || f.Bold);
    font.setItalic(f.Italic);
    return font;
}

QFont TPlotPainter::MakeFont(const TPlotFont& f, int extraHeight, bool bold) const {
    return PlotFont(f, C_.Scale, extraHeight, bold);
}

// When printing, Extent_ stays at the plot rectangle that DisplayPlot set.
void TPlotPainter::FillPlotMinMax(int x, int y) {
    if (C_.Printing)
        return;
    Extent_.Left = std::min(Extent_.Left, x);
    Extent_.Right = std::max(Extent_.Right, x);
    Extent_.Top = std::min(Extent_.Top, y);
    Extent_.Bottom = std::max(Extent_.Bottom, y);
}

int TPlotPainter::TextWidth(const QFont& font, const std::string& text) const {
    return QFontMetrics(font, P_.device()).horizontalAdvance(Q(text));
}

int TPlotPainter::TextHeight(const QFont& font, const std::string&) const {
    return QFontMetrics(font, P_.device()).height();
}

// End and centre alignment subtract w + 4. For centred text 40 wide at x = 200, the left edge is
// 178. Text is placed by its baseline, top plus ascent, and its box goes into the extent.
void TPlotPainter::DrawText(const QFont& font, int color, int x, int y, HMode h, VMode v,
                            const std::string& text) {
    const QFontMetrics fm(font, P_.device());
    const int w = fm.horizontalAdvance(Q(text));
    const int height = fm.height();
    const int left = h == HStart ? x : h == HCentre ? x - (w + 4) / 2 : x - (w + 4);
    const int top = v == VTop ? y : v == VCentre ? y - height / 2 : y - height;
    P_.setFont(font);
    P_.setPen(PlotColor(color));
    P_.drawText(left, top + fm.ascent(), Q(text));
    FillPlotMinMax(left, top);
    FillPlotMinMax(left + w, top + height);
}

namespace {

// Under 16 pixels the font is two pixels smaller, otherwise two thirds: 12 gives 10, and 24 gives
// 16.
QFont SmallFont(const QFont& font) {
    QFont small(font);
    const int h = font.pixelSize();
    small.setPixelSize(std::max(1, h < 16 ? h - 2 : 2 * h / 3));
    return small;
}

} // namespace

// Adds the widths in the order DrawExponentLabel draws the parts.
int TPlotPainter::ExponentLabelWidth(const QFont& font, const TExponentLabel& label) const {
    const QFontMetrics fm(font, P_.device());
    const QFontMetrics sm(SmallFont(font), P_.device());
    int w = fm.horizontalAdvance(Q(label.Mantissa)) + fm.horizontalAdvance(QStringLiteral("10")) +
            sm.horizontalAdvance(Q(label.Exponent));
    if (label.Times)
        w += sm.horizontalAdvance(QStringLiteral("x"));
    return w;
}

// The "x" sits a tenth of a line high. The exponent rises 3/8 of a line less one scaled pixel: a
// 16-pixel line at scale 1 gives 5. The extent's top moves up by the same amount.
void TPlotPainter::DrawExponentLabel(const QFont& font, int color, int left, int top,
                                     const TExponentLabel& label) {
    const QFont small = SmallFont(font);
    const QFontMetrics fm(font, P_.device());
    const QFontMetrics sm(small, P_.device());
    const int baseline = top + fm.ascent();
    const int h10 = fm.height();
    P_.setPen(PlotColor(color));
    int x = left;
    P_.setFont(font);
    P_.drawText(x, baseline, Q(label.Mantissa));
    x += fm.horizontalAdvance(Q(label.Mantissa));
    if (label.Times) {
        P_.setFont(small);
        P_.drawText(x, baseline - RoundInt(h10 / 10.0), QStringLiteral("x"));
        x += sm.horizontalAdvance(QStringLiteral("x"));
    }
    P_.setFont(font);
    P_.drawText(x, baseline, QStringLiteral("10"));
    x += fm.horizontalAdvance(QStringLiteral("10"));
    P_.setFont(small);
    const int raise = RoundInt(3.0 * h10 / 8.0) - Scaled(1);
    P_.drawText(x, baseline - raise, Q(label.Exponent));
    x += sm.horizontalAdvance(Q(label.Exponent));
    FillPlotMinMax(left, top - raise);
    FillPlotMinMax(x, top + fm.height());
}

// Labels end 1.5 line heights below the frame. A plain label is drawn only when its centre lies at
// least the previous label's width past the previous centre: after x = 100 with width 40, the next
// needs x ≥ 140. An exponent label needs its left edge half its own width past the previous
// label's right edge. Ticks with no pixel are skipped and do not start minor marks. With a grid,
// lines strictly inside the frame replace the major marks.
void TPlotPainter::DrawXAxis() {
    const TPlotRect& r = C_.Rect;
    const TAxisMap map(Lim_.XMin, Lim_.XMax, r.Left, r.Right - r.Left, Rec_.XLog);
    const QFont font = MakeFont(C_.Fonts[0], 0, false);
    const int color = C_.Fonts[0].Color;
    const int fontHeight = TextHeight(font, "TEST");
    const int labelBottom = r.Bottom + RoundInt(1.5 * fontHeight);
    const int major = Scaled(C_.MajorTickLength);
    const int minor = Scaled(C_.MinorTickLength);
    const QPen framePen = PlotPen(1, PlotColor(C_.FrameColor), C_.Scale);
    const QPen gridPen = PlotPen(6, PlotColor(C_.GridColor), C_.Scale);

    bool labelDrawn = false;
    int prevLabelX = 0, prevLabelLeft = 0, prevLabelWidth = 0;
    std::optional<int> prevTick;
    for (const TAxisTick& tick : AxisTicks(Lim_.XMin, Lim_.XMax, Rec_.XTicks, Rec_.XLog)) {
        const auto px = map.Pixel(static_cast<double>(tick.Value));
        if (!px)
            continue;
        const int x = *px;
        if (tick.Labelled) {
            const std::string text = FormatReal(XFormat_, tick.Value);
            if (const auto exp = SplitExponentLabel(text)) {
                const int w = ExponentLabelWidth(font, *exp);
                const int left = x - (w + 4) / 2;
                if (!labelDrawn || left >= prevLabelLeft + prevLabelWidth + w / 2) {
                    DrawExponentLabel(font, color, left, labelBottom - fontHeight, *exp);
                    Labels_.push_back({1, x, text});
                    labelDrawn = true;
                    prevLabelX = x;
                    prevLabelLeft = left;
                    prevLabelWidth = w;
                }
            } else {
                const int w = TextWidth(font, text);
                if (!labelDrawn || x >= prevLabelX + prevLabelWidth) {
                    DrawText(font, color, x, labelBottom, HCentre, VBottom, text);
                    Labels_.push_back({1, x, text});
                    labelDrawn = true;
                    prevLabelX = x;
                    prevLabelLeft = x - (w + 4) / 2;
                    prevLabelWidth = w;
                }
            }
        }
        if (Rec_.XGrid) {
            if (x > r.Left && x < r.Right) {
                P_.setPen(gridPen);
                P_.drawLine(x, r.Top, x, r.Bottom - 1);
            }
        } else {
            P_.setPen(framePen);
            P_.drawLine(x, r.Bottom, x, r.Bottom - major);
            P_.drawLine(x, r.Top, x, r.Top + major);
        }
        // Minor marks fill the gap to the previous drawn tick, on linear axes only.
        if (!Rec_.XLog && prevTick && Rec_.XMinorTicks > 0) {
            P_.setPen(framePen);
            for (const int xm : MinorTickPixels(*prevTick, x, Rec_.XMinorTicks)) {
                P_.drawLine(xm, r.Bottom, xm, r.Bottom - minor);
                P_.drawLine(xm, r.Top, xm, r.Top + minor);
            }
        }
        FillPlotMinMax(x, r.Top);
        FillPlotMinMax(x, r.Bottom);
        prevTick = x;
    }
}

// Labels end at anchor, left of the frame, and a label within 10 pixels of the last one drawn is
// skipped. WidestYLabel_ records the widest label for DrawTitles.
void TPlotPainter::DrawYAxis() {
    const TPlotRect& r = C_.Rect;
    const TAxisMap map(Lim_.YMin, Lim_.YMax, r.Bottom, r.Top - r.Bottom, Rec_.YLog);
    const QFont font = MakeFont(C_.Fonts[1], 0, false);
    const int color = C_.Fonts[1].Color;
    const int fontHeight = TextHeight(font, "TEST");
    const int anchor = r.Left - Scaled(3) - 4;
    const int major = Scaled(C_.MajorTickLength);
    const int minor = Scaled(C_.MinorTickLength);
    const QPen framePen = PlotPen(1, PlotColor(C_.FrameColor), C_.Scale);
    const QPen gridPen = PlotPen(6, PlotColor(C_.GridColor), C_.Scale);

    std::optional<int> lastLabelY;
    std::optional<int> prevTick;
    for (const TAxisTick& tick : AxisTicks(Lim_.YMin, Lim_.YMax, Rec_.YTicks, Rec_.YLog)) {
        const auto py = map.Pixel(static_cast<double>(tick.Value));
        if (!py)
            continue;
        const int y = *py;
        if (tick.Labelled && (!lastLabelY || std::abs(y - *lastLabelY) >= 10)) {
            const std::string text = FormatReal(YFormat_, tick.Value);
            const int centre = RoundInt(y - C_.Scale);
            int w = 0;
            if (const auto exp = SplitExponentLabel(text)) {
                w = ExponentLabelWidth(font, *exp);
                // Places the exponent label where DrawText with HRight would, ending 4 pixels
                // before anchor.
                DrawExponentLabel(font, color, anchor - (w + 4), centre - fontHeight / 2, *exp);
            } else {
                w = TextWidth(font, text);
                DrawText(font, color, anchor, centre, HRight, VCentre, text);
            }
            WidestYLabel_ = std::max(WidestYLabel_, w);
            Labels_.push_back({2, y, text});
            lastLabelY = y;
        }
        if (Rec_.YGrid) {
            if (y > r.Top && y < r.Bottom) {
                P_.setPen(gridPen);
                P_.drawLine(r.Right - 1, y, r.Left + 1, y);
            }
        } else {
            P_.setPen(framePen);
            P_.drawLine(r.Left, y, r.Left + major, y);
            P_.drawLine(r.Right, y, r.Right - major, y);
        }
        if (!Rec_.YLog && prevTick && Rec_.YMinorTicks > 0) {
            P_.setPen(framePen);
            for (const int ym : MinorTickPixels(*prevTick, y, Rec_.YMinorTicks)) {
                P_.drawLine(r.Left, ym, r.Left + minor, ym);
                P_.drawLine(r.Right, ym, r.Right - minor, ym);
            }
        }
        FillPlotMinMax(r.Left, y);
        FillPlotMinMax(r.Right, y);
        prevTick = y;
    }
}

// The X title sits two digit heights below the frame. The Y title is rotated to read upward and
// lies left of the widest Y label by 30 scaled pixels. Translating to the middle plus half its
// width centres it on the frame. Its extent box runs from y - w to y.
void TPlotPainter::DrawTitles() {
    const TPlotRect& r = C_.Rect;
    const QFont font = MakeFont(C_.Fonts[0], 2, true);
    const int color = C_.Fonts[0].Color;
    if (!Rec_.XTitle.empty())
        DrawText(font, color, (r.Left + r.Right) / 2, r.Bottom + RoundInt(2.0 * TextHeight(font, "9")),
                 HCentre, VTop, Rec_.XTitle);
    if (!Rec_.YTitle.empty()) {
        const QFontMetrics fm(font, P_.device());
        const int w = fm.horizontalAdvance(Q(Rec_.YTitle));
        const int x = r.Left - WidestYLabel_ - Scaled(30);
        const int y = (r.Top + r.Bottom) / 2 + w / 2;
        P_.save();
        P_.setFont(font);
        P_.setPen(PlotColor(color));
        P_.translate(x, y);
        P_.rotate(-90);
        P_.drawText(0, fm.ascent(), Q(Rec_.YTitle));
        P_.restore();
        FillPlotMinMax(x, y - w);
        FillPlotMinMax(x + fm.height(), y);
    }
}

// The size s is 3 × scale. Shape 15 is a cross in the current pen. Shapes 1..7 are outlines filled
// white, and 8..14 are the same outlines filled with the line colour.
void DrawPlotSymbol(QPainter& p, int shape, int x, int y, const QColor& color, double scale) {
    const int s = RoundInt(3 * scale);
    if (shape == 15) {
        p.drawLine(x - s, y - s, x + s, y + s);
        p.drawLine(x + s, y - s, x - s, y + s);
        return;
    }
    p.setBrush(shape >= 8 ? color : QColor(Qt::white));
    switch (shape <= 7 ? shape : shape - 7) {
    case 1:
        p.drawEllipse(QPoint(x, y), s, s);
        break;
    case 2: {
        const QPoint pts[] = {{x - s, y - s}, {x + s, y - s}, {x + s, y + s}, {x - s, y + s}};
        p.drawPolygon(pts, 4, Qt::OddEvenFill);
        break;
    }
    case 3: {
        const QPoint pts[] = {{x, y - s}, {x - s, y + s}, {x + s, y + s}};
        p.drawPolygon(pts, 3, Qt::OddEvenFill);
        break;
    }
    case 4: {
        const QPoint pts[] = {{x - s, y + s}, {x + s, y - s}, {x + s, y + s}, {x - s, y - s}};
        p.drawPolygon(pts, 4, Qt::OddEvenFill);
        break;
    }
    case 5: {
        const QPoint pts[] = {{x, y + s}, {x - s, y - s}, {x + s, y - s}};
        p.drawPolygon(pts, 3, Qt::OddEvenFill);
        break;
    }
    case 6: {
        const QPoint pts[] = {{x - s, y - s}, {x + s, y + s}, {x - s, y + s}, {x + s, y - s}};
        p.drawPolygon(pts, 4, Qt::OddEvenFill);
        break;
    }
    case 7: {
        const QPoint pts[] = {{x, y + s}, {x - s, y}, {x, y - s}, {x + s, y}};
        p.drawPolygon(pts, 4, Qt::OddEvenFill);
        break;
    }
    default:
        break;
    }
}

void TPlotPainter::DrawSymbol(int shape, int x, int y, const QColor& color) {
    DrawPlotSymbol(P_, shape, x, y, color, C_.Scale);
}

// Closes the rectangle by repeating the first corner. DrawLine calls this after each line so the
// frame stays on top.
void TPlotPainter::DrawFrame() {
    const TPlotRect& r = C_.Rect;
    P_.setPen(PlotPen(1, PlotColor(C_.FrameColor), C_.Scale));
    P_.setBrush(Qt::NoBrush);
    const QPoint corners[] = {
        {r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}, {r.Left, r.Top}};
    P_.drawPolyline(corners, 5);
}

void TPlotPainter::DrawLine(const TPlotLine& line) {
    const TPlotRect& r = C_.Rect;
    const TAxisMap xmap(Lim_.XMin, Lim_.XMax, r.Left, r.Right - r.Left, Rec_.XLog);
    const TAxisMap ymap(Lim_.YMin, Lim_.YMax, r.Bottom, r.Top - r.Bottom, Rec_.YLog);
    const QColor color = PlotColor(line.Color);
    // A line in order is drawn from the points of the columns shown (and those a symbol reaches from
    // just outside), so a zoomed view costs what its own points cost.
    const bool inOrder = C_.Orders ? C_.Orders->InOrder(line) : LineInOrder(line);
    // This is the symbol reach, 3 × scale + 3 pixels, as a share of the plot width. At scale 1 on
    // a 400-pixel plot it is 6 / 400 = 0.015, so symbols centred just outside still show their
    // edge.
    const double margin = (Scaled(3) + 3.0) / std::max(1, std::abs(r.Right - r.Left));
    const auto [first, last] =
        PointsBetween(line, static_cast<double>(AxisValue(-margin, Lim_.XMin, Lim_.XMax, Rec_.XLog)),
                      static_cast<double>(AxisValue(1 + margin, Lim_.XMin, Lim_.XMax, Rec_.XLog)), inOrder);

    P_.save();
    // When the painter already clips, the two clips intersect, and nothing outside the earlier
    // clip gets drawn.
    P_.setClipRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)),
                   P_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    if (const auto kind = LineStylePen(line.Style)) {
        const QPen pen = PlotPen(*kind, color, C_.Scale);
        // A dotted pattern runs on along the whole path, so a column crossed many times is lit at many
        // phases; only solid pens give the same pixels for the reduced path.
        const bool reduce = ReduceLines_ && pen.style() == Qt::SolidLine;
        // Block summaries are used only for reduced, in-order lines when the canvas has an order
        // cache.
        const TLineBlocks* blocks = reduce && inOrder && C_.Orders ? C_.Orders->Blocks(line) : nullptr;
        const std::vector<QPoint> path = reduce ? ReducedPath(line, xmap, ymap, first, last, inOrder, blocks)
                                                : FullPath(line, xmap, ymap, first, last);
        P_.setPen(pen);
        P_.setBrush(Qt::NoBrush);
        P_.drawPolyline(path.data(), static_cast<int>(path.size()));
    }
    if (const int shape = SymbolShape(line.Symbol)) {
        P_.setPen(PlotPen(1, color, C_.Scale));
        std::optional<QPoint> previous;
        for (std::size_t i = first; i < last; ++i) {
            const auto x = xmap.Pixel(line.X[i]);
            const auto y = ymap.Pixel(line.Y[i]);
            if (!x || !y)
                continue;
            // A symbol on the pixel of the one before would cover it exactly.
            if (previous && *previous == QPoint(*x, *y))
                continue;
            DrawSymbol(shape, *x, *y, color);
            previous = QPoint(*x, *y);
        }
    }
    P_.restore();
    DrawFrame();
}

void TPlotPainter::DrawLegend() {
    const TPlotRect& r = C_.Rect;
    const QFont font = MakeFont(C_.Fonts[0], 0, true);
    const int color = C_.Fonts[0].Color;
    const int count = static_cast<int>(Rec_.Lines.size());
    // On screen, a white box right of the plot holds the legend, sized by the widest name and 20
    // unscaled pixels per line. Printing draws no box.
    if (!C_.Printing) {
        int widest = 0;
        for (const TPlotLine& line : Rec_.Lines)
            widest = std::max(widest, TextWidth(font, line.YName));
        const QRect box(QPoint(r.Right + 10, r.Top), QPoint(r.Right + widest + 45, r.Top + 20 * count));
        P_.setPen(PlotPen(6, Qt::black, 1));
        P_.setBrush(Qt::white);
        P_.drawRect(box);
        FillPlotMinMax(box.left(), box.top());
        FillPlotMinMax(box.right(), box.bottom());
    }
    const int step = Scaled(20);
    const int half = Scaled(6);
    // At scale 1 the first entry starts at the frame's top. An entry that would pass the bottom
    // starts a new column at the top, 55 scaled pixels further right. The check y != r.Top keeps a
    // plot too short for one entry from starting columns forever.
    int y = r.Top - 20 + step;
    int column = 0;
    for (int k = 0; k < count; ++k) {
        const TPlotLine& line = Rec_.Lines[static_cast<std::size_t>(k)];
        if (k > 0)
            y += step;
        if (y + step > r.Bottom && y != r.Top) {
            ++column;
            y = r.Top;
        }
        const int x = r.Right + RoundInt((55.0 * column + 20) * C_.Scale);
        const int ys = y + half;
        const QColor lineColor = PlotColor(line.Color);
        if (const int shape = SymbolShape(line.Symbol)) {
            P_.setPen(PlotPen(1, lineColor, C_.Scale));
            DrawSymbol(shape, x, ys, lineColor);
        }
        if (const auto kind = LineStylePen(line.Style)) {
            P_.setPen(PlotPen(*kind, lineColor, C_.Scale));
            P_.drawLine(x - half, ys, x + half, ys);
        }
        FillPlotMinMax(x - half, ys);
        DrawText(font, color, x + Scaled(15), y, HStart, VTop, line.YName);
    }
}

void TPlotPainter::DisplayPlot() {
    const TPlotRect& r = C_.Rect;
    WidestYLabel_ = 0;
    Labels_.clear();
    Extent_ = r;
    P_.save();
    P_.setBackgroundMode(Qt::TransparentMode);
    // Transparent background mode keeps text from painting boxes behind itself. Only the plot
    // rectangle is filled, and both its corner points are included.
    P_.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)), Qt::white);
    // The extent covers the whole drawing: the axes, drawn once before the first line, count as much as
    // the legend, so that pictures and the scroll range hold the tick labels and titles of any plot.
    if (!Rec_.Lines.empty()) {
        DrawXAxis();
        DrawYAxis();
        DrawTitles();
    }
    for (const TPlotLine& line : Rec_.Lines)
        DrawLine(line);
    if (Rec_.Legend)
        DrawLegend();
    P_.restore();
}

} // namespace bramoli
