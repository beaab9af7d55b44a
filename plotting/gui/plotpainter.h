// Drawing a plot onto any QPainter: the plot window, a QImage and the printer share this code. The
// painter draws the frame, ticks, tick labels, axis titles, curves, symbols and the legend of a plot
// record in a given plot rectangle at a given scale.
#pragma once

#include "plotmodel.h"
#include "plotzoom.h"

#include <QColor>
#include <QPoint>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

class QPainter;
class QFont;
class QPen;

namespace bramoli {

/// One of the four text settings of a plot window (X labels and titles, Y labels, and two spare).
struct TPlotFont {
    std::string Face = "Arial";
    int Height = 12; ///< pixels at scale 1
    int Color = 0;   ///< palette index
    bool Bold = false;
    bool Italic = false;
};

/// The window state the drawing reads: where, how large, and in which pens and fonts.
struct TPlotCanvas {
    TPlotRect Rect;
    double Scale = 1.0;
    bool Printing = false; ///< no legend box and no drawn extent while printing
    int MajorTickLength = 4;
    int MinorTickLength = 3;
    int FrameColor = 0;
    int GridColor = 9;
    std::array<TPlotFont, 4> Fonts;
    /// The limits of a zoomed view; none draws the record's limits. Tick labels of a view get the
    /// decimals that tell its ticks apart.
    std::optional<TPlotLimits> View;
    /// Kept knowledge of which lines are in order (see LineInOrder); none checks them at each drawing.
    TLineOrderCache* Orders = nullptr;
};

/// Smallest and largest x and y of what was drawn, as left, top, right and bottom: the plot rectangle,
/// ticks, labels, titles and the legend, for the whole drawing; the curves are clipped to the rectangle
/// and add nothing.
using TPlotExtent = TPlotRect;

/// The font of a text setting at a scale: its height times the scale plus extraHeight pixels, bold when
/// the setting or bold says so.
QFont PlotFont(const TPlotFont& f, double scale, int extraHeight = 0, bool bold = false);

/// The palette colour of an index; indexes outside 0..15 are black.
QColor PlotColor(int index);

/// The pen of a pen kind (1 solid, 2 dotted, 3 thick, 4 dashed, 5 dash-dot, 6 thin) at a scale.
QPen PlotPen(int kind, const QColor& color, double scale);

/// The pen kind of a line style (0 and unknown styles: none).
std::optional<int> LineStylePen(int style);

/// The symbol shape 1..15 of a symbol index (above 15 counts from 1 again); 0 for none.
int SymbolShape(int symbol);

/// Draws the symbol shape 1..15 (see SymbolShape) centred on (x, y) with half-size round(3 x scale), in
/// the painter's present pen; open shapes are filled white, shapes 8..14 with the colour.
void DrawPlotSymbol(QPainter& p, int shape, int x, int y, const QColor& color, double scale);

/// A tick of an axis: its value and whether it gets a label.
struct TAxisTick {
    Real Value = 0;
    bool Labelled = true;
};

/// The ticks of an axis from min to max. A tick count of 0 counts as one interval; a logarithmic axis
/// with a limit of 0 or less has no ticks.
std::vector<TAxisTick> AxisTicks(Real min, Real max, int tickCount, bool logarithmic);

/// The pixels of the n minor ticks between major ticks at pixels a and b: a + i x (b - a)/(n + 1) for
/// i = 1 .. n (whole-number division). Ticks closer than a pixel fall on every pixel from a to the one
/// before b, so a huge n (read from a damaged file) gives at most |b - a| marks.
std::vector<int> MinorTickPixels(int a, int b, int n);

/// An exponent label split for drawing: mantissa (may be empty or "-"), whether the "x" is shown, and
/// the exponent raised after "10".
struct TExponentLabel {
    std::string Mantissa;
    bool Times = false;
    std::string Exponent;
};

/// The parts of a label text containing "E"; none for other texts.
std::optional<TExponentLabel> SplitExponentLabel(const std::string& text);

/// Maps values of one axis to pixels: base + round(span x (v - min)/(max - min)), on log10 values for a
/// logarithmic axis, limited to -32600..32600.
class TAxisMap {
public:
    TAxisMap(Real min, Real max, int base, int span, bool logarithmic);
    /// The pixel of v; none for a value a logarithmic axis cannot show (0 or less) or a limit pair
    /// that gives no scale.
    std::optional<int> Pixel(double v) const {
        const int p = PixelOr(v, NoPixel);
        return p == NoPixel ? std::nullopt : std::optional<int>(p);
    }

    /// Pixel() with a value of its own for "none", for loops over many points.
    int PixelOr(double v, int none) const {
        if (!Valid_ || std::isnan(v))
            return none;
        if (Log_) {
            if (!(v > 0))
                return none;
            v = std::log10(v);
        }
        // Clamped before rounding so that far-off values cannot overflow the integer.
        const double d = std::clamp(Span_ * (v - Min_) / Range_, -4.0 * Limit, 4.0 * Limit);
        return std::clamp(Base_ + RoundHalfAway(d), -Limit, Limit);
    }

    /// Whether the map is a usable linear one; its pixels then never decrease (or never increase)
    /// as the value grows, and every value that is a number has one.
    bool IsLinear() const { return Valid_ && !Log_; }

    /// Pixels beyond this are drawn at it.
    static constexpr int Limit = 32600;
    static constexpr int NoPixel = -2 * Limit;

    /// round() of the formula, halves away from zero, for |d| well inside the int range. Inline, as
    /// it runs once per point of a line.
    static int RoundHalfAway(double d) {
        // Adding and taking away 1.5 x 2^52 rounds to the nearest whole number (ties to even) without
        // an int-to-double conversion, whose dependency on its target register slowed this loop down.
        constexpr double Magic = 6755399441055744.0;
        double r = (d + Magic) - Magic;
        const double off = d - r; // exact; +-0.5 only at ties
        // Ties go away from zero, and without branches: the fractions of a curve's points are random
        // and would defeat prediction.
        r += static_cast<double>(off == 0.5 && d > 0) - static_cast<double>(off == -0.5 && d < 0);
        return static_cast<int>(r);
    }

private:
    double Min_ = 0;
    double Range_ = 1;
    int Base_ = 0;
    double Span_ = 0;
    bool Log_ = false;
    bool Valid_ = true;
};

/// The pixel path of a line reduced for drawing: within each run of consecutive points on the same
/// pixel column only the first, the lowest, the highest and the last are kept, in their order. Drawn
/// as a polyline it covers the same pixels as the path through every point. Points with no pixel
/// (see TAxisMap) are left out.
std::vector<QPoint> ReducedPath(const TPlotLine& line, const TAxisMap& xmap, const TAxisMap& ymap);
/// ReducedPath of the points [first, last) of a line; inOrder tells whether LineInOrder holds, and the
/// blocks of a line in order (if given) give the extremes of long stretches.
std::vector<QPoint> ReducedPath(const TPlotLine& line, const TAxisMap& xmap, const TAxisMap& ymap,
                                std::size_t first, std::size_t last, bool inOrder,
                                const TLineBlocks* blocks = nullptr);

/// The label format of an axis drawn from min to max with tickCount intervals: the record's, with as
/// many more decimals (up to 9) as tell ticks apart that lie closer than its last decimal.
RealFormat ViewLabelFormat(RealFormat format, Real min, Real max, int tickCount, bool logarithmic);

/// The pixel path through every point, unreduced (for comparison and small lines).
std::vector<QPoint> FullPath(const TPlotLine& line, const TAxisMap& xmap, const TAxisMap& ymap);
std::vector<QPoint> FullPath(const TPlotLine& line, const TAxisMap& xmap, const TAxisMap& ymap,
                             std::size_t first, std::size_t last);

/// A tick label that was drawn: axis (1 X, 2 Y), the tick's pixel on that axis, and the label's text.
struct TDrawnLabel {
    int Axis = 1;
    int Pixel = 0;
    std::string Text;
    bool operator==(const TDrawnLabel&) const = default;
};

/// Draws a whole plot (axes, every line, the legend) onto a painter.
class TPlotPainter {
public:
    TPlotPainter(QPainter& painter, const TPlotRecord& record, const TPlotCanvas& canvas);
    // The painter keeps references: no temporaries.
    TPlotPainter(QPainter&, TPlotRecord&&, const TPlotCanvas&) = delete;
    TPlotPainter(QPainter&, const TPlotRecord&, TPlotCanvas&&) = delete;

    /// The whole drawing.
    void DisplayPlot();

    /// On by default; off draws the polyline through every point instead of the reduced path. Lines in
    /// a dotted pen are always drawn through every point.
    void SetReduceLines(bool reduce) { ReduceLines_ = reduce; }

    TPlotExtent Extent() const { return Extent_; }
    int WidestYLabel() const { return WidestYLabel_; }
    /// The tick labels of the last drawing, in drawing order (those left out for lack of room are not).
    const std::vector<TDrawnLabel>& Labels() const { return Labels_; }

private:
    enum HMode { HStart = 1, HCentre = 2, HRight = 3 };
    enum VMode { VTop = 1, VCentre = 2, VBottom = 3 };

    int Scaled(double v) const;
    QFont MakeFont(const TPlotFont& f, int extraHeight, bool bold) const;
    void FillPlotMinMax(int x, int y);
    int TextWidth(const QFont& font, const std::string& text) const;
    int TextHeight(const QFont& font, const std::string& text) const;
    void DrawText(const QFont& font, int color, int x, int y, HMode h, VMode v, const std::string& text);
    int ExponentLabelWidth(const QFont& font, const TExponentLabel& label) const;
    void DrawExponentLabel(const QFont& font, int color, int left, int top, const TExponentLabel& label);
    void DrawXAxis();
    void DrawYAxis();
    void DrawTitles();
    void DrawLine(const TPlotLine& line);
    void DrawSymbol(int shape, int x, int y, const QColor& color);
    void DrawFrame();
    void DrawLegend();

    QPainter& P_;
    const TPlotRecord& Rec_;
    const TPlotCanvas& C_;
    TPlotLimits Lim_;              ///< the limits drawn: the view's or the record's
    RealFormat XFormat_, YFormat_; ///< the tick label formats for them
    TPlotExtent Extent_;
    int WidestYLabel_ = 0;
    std::vector<TDrawnLabel> Labels_;
    bool ReduceLines_ = true;
};

} // namespace bramoli
