// The plot painter: tick values and label texts, the pixel mapping, and drawings on a QImage checked at
// a few hand-computed pixels; the reduced drawing of a long line against the drawing of every point.
#include "plotpainter.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>

using namespace bramoli;

namespace {

std::vector<Real> Values(const std::vector<TAxisTick>& ticks) {
    std::vector<Real> v;
    for (const auto& t : ticks)
        v.push_back(t.Value);
    return v;
}

std::vector<Real> Labelled(const std::vector<TAxisTick>& ticks) {
    std::vector<Real> v;
    for (const auto& t : ticks)
        if (t.Labelled)
            v.push_back(t.Value);
    return v;
}

TPlotLine Line(std::vector<double> x, std::vector<double> y, int style, int symbol, int color) {
    TPlotLine line;
    line.X = std::move(x);
    line.Y = std::move(y);
    line.Style = style;
    line.Symbol = symbol;
    line.Color = color;
    line.YName = "Y";
    return line;
}

// Limits 0..10 on both axes, 5 intervals, the default plot rectangle 100,20 - 400,225.
TPlotRecord Record(std::vector<TPlotLine> lines) {
    TPlotRecord rec;
    rec.XMin = rec.YMin = 0;
    rec.XMax = rec.YMax = 10;
    rec.XTicks = rec.YTicks = 5;
    rec.Lines = std::move(lines);
    return rec;
}

QImage Draw(const TPlotRecord& rec, const TPlotCanvas& canvas = {}, bool reduce = true,
            QSize size = {500, 340}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    TPlotPainter painter(p, rec, canvas);
    painter.SetReduceLines(reduce);
    painter.DisplayPlot();
    return image;
}

QColor At(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

} // namespace

TEST(PlotTicks, linearAxisStepsFromMinimumToMaximum) {
    EXPECT_EQ(Values(AxisTicks(0, 100, 5, false)), (std::vector<Real>{0, 20, 40, 60, 80, 100}));
    // A negative tick count steps like its magnitude; a count of 0 gives just the two ends.
    EXPECT_EQ(Values(AxisTicks(0, 10, -2, false)), (std::vector<Real>{0, 5, 10}));
    EXPECT_EQ(Values(AxisTicks(0, 10, 0, false)), (std::vector<Real>{0, 10}));
    // Equal or reversed limits: the first value is not below the maximum, so it is the only tick.
    EXPECT_EQ(Values(AxisTicks(5, 5, 4, false)), (std::vector<Real>{5}));
    EXPECT_EQ(Values(AxisTicks(10, 0, 4, false)), (std::vector<Real>{0}));
}

TEST(PlotTicks, linearSteppingJustBelowMaximumAddsTickAtMaximum) {
    // A seventh added seven times stays below 1 in binary, so one more step lands on the maximum.
    const Real step = 1.0L / 7;
    Real sum = 0;
    for (int i = 0; i < 7; ++i)
        sum += step;
    ASSERT_LT(sum, 1.0L) << "the case needs an accumulated sum below the maximum";
    const auto ticks = AxisTicks(0, 1, 7, false);
    ASSERT_EQ(ticks.size(), 9u);
    EXPECT_LT(ticks[7].Value, 1.0L);
    EXPECT_EQ(ticks[8].Value, 1.0L);
}

TEST(PlotTicks, logarithmicAxisOneToThousandHasEveryDigitLabelledAtPowersOfTen) {
    const auto ticks = AxisTicks(1, 1000, 5, true);
    std::vector<Real> expected;
    for (Real decade : {1.0L, 10.0L, 100.0L})
        for (int j = 1; j <= 9; ++j)
            expected.push_back(j * decade);
    expected.push_back(1000);
    const auto got = Values(ticks);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(static_cast<double>(got[i]), static_cast<double>(expected[i]),
                    1e-9 * static_cast<double>(expected[i]));
    EXPECT_EQ(Labelled(ticks), (std::vector<Real>{1, 10, 100, 1000}));
}

TEST(PlotTicks, logarithmicAxisOverFourDecadesTicksAtPowersOfTenOnly) {
    const auto ticks = AxisTicks(1, 1e6L, 5, true);
    EXPECT_EQ(Values(ticks), (std::vector<Real>{1, 10, 100, 1000, 1e4L, 1e5L, 1e6L}));
    EXPECT_EQ(Labelled(ticks), Values(ticks));
}

TEST(PlotTicks, logarithmicAxisEndsAtMaximumAndLabelsOnlyTheFirstOfOtherMantissas) {
    const auto ticks = AxisTicks(3, 50, 5, true);
    EXPECT_EQ(Values(ticks), (std::vector<Real>{3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50}));
    EXPECT_EQ(Labelled(ticks), (std::vector<Real>{3, 10}));
    // No logarithm for a limit of 0 or less: no ticks rather than an endless loop.
    EXPECT_TRUE(AxisTicks(0, 100, 5, true).empty());
    EXPECT_TRUE(AxisTicks(-1, 100, 5, true).empty());
}

TEST(PlotTicks, exponentLabelTexts) {
    struct Case {
        RealFormat format;
        Real value;
        const char* text;
        const char* mantissa;
        bool times;
        const char* exponent;
    } cases[] = {
        {{false, 0}, 1000, "1E+03", "", false, "3"},
        {{false, 1}, 1500, "1.5E+03", "1.5", true, "3"},
        {{false, 0}, -0.01L, "-1E-02", "-", false, "-2"},
        {{false, 0}, 1e123L, "1E+123", "", false, "123"},
        {{false, 2}, 2.5e-12L, "2.50E-12", "2.50", true, "-12"},
    };
    for (const auto& c : cases) {
        const std::string text = FormatReal(c.format, c.value);
        EXPECT_EQ(text, c.text);
        const auto label = SplitExponentLabel(text);
        ASSERT_TRUE(label) << text;
        EXPECT_EQ(label->Mantissa, c.mantissa) << text;
        EXPECT_EQ(label->Times, c.times) << text;
        EXPECT_EQ(label->Exponent, c.exponent) << text;
    }
    EXPECT_FALSE(SplitExponentLabel("12.5"));
}

TEST(PlotMapping, linearLogarithmicAndLimited) {
    const TAxisMap x(0, 10, 100, 300, false);
    EXPECT_EQ(x.Pixel(0), 100);
    EXPECT_EQ(x.Pixel(10), 400);
    EXPECT_EQ(x.Pixel(2), 160);
    EXPECT_EQ(x.Pixel(1e9), 32600);
    EXPECT_EQ(x.Pixel(-1e300), -32600);
    const TAxisMap y(0, 10, 225, -205, false);
    EXPECT_EQ(y.Pixel(10), 20);
    const TAxisMap log(1, 1000, 225, -300, true);
    EXPECT_EQ(log.Pixel(10), 125);
    EXPECT_EQ(log.Pixel(1000), -75);
    EXPECT_FALSE(log.Pixel(0));
    EXPECT_FALSE(log.Pixel(-5));
    EXPECT_FALSE(TAxisMap(0, 100, 0, 100, true).Pixel(10)); // a log axis from 0 has no scale
    EXPECT_FALSE(TAxisMap(5, 5, 0, 100, false).Pixel(5));   // nor an axis of no width
}

TEST(PlotMapping, roundingIsHalfAwayFromZeroLikeLround) {
    for (double d : {0.5, -0.5, 1.5, -1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994, 0.0, -0.0,
                     3.2, -3.7, 130399.5, -130399.5})
        EXPECT_EQ(TAxisMap::RoundHalfAway(d), std::lround(d)) << d;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> any(-130400, 130400);
    for (int i = 0; i < 100000; ++i) {
        const double d = any(rng);
        ASSERT_EQ(TAxisMap::RoundHalfAway(d), std::lround(d)) << d;
    }
}

TEST(PlotPalette, indexesPensAndSymbols) {
    EXPECT_EQ(PlotColor(3), QColor(0, 128, 0));
    EXPECT_EQ(PlotColor(15), QColor(255, 255, 0));
    EXPECT_EQ(PlotColor(16), QColor(Qt::black));
    EXPECT_EQ(PlotColor(-1), QColor(Qt::black));
    EXPECT_EQ(SymbolShape(16), 1);
    EXPECT_EQ(SymbolShape(30), 15);
    EXPECT_EQ(SymbolShape(0), 0);
    EXPECT_EQ(PlotPen(1, Qt::black, 1.0).width(), 1);
    EXPECT_EQ(PlotPen(1, Qt::black, 4.2).width(), 3);
    EXPECT_EQ(PlotPen(3, Qt::black, 1.0).width(), 2);
    EXPECT_EQ(PlotPen(3, Qt::black, 6.0).width(), 5);
    EXPECT_EQ(PlotPen(2, Qt::black, 1.0).style(), Qt::DotLine);
    EXPECT_EQ(LineStylePen(0), std::nullopt);
    EXPECT_EQ(LineStylePen(2), 3);
    EXPECT_EQ(LineStylePen(3), 2);
}

TEST(PlotDrawing, frameTicksAndSymbolCentres) {
    // Filled circle (8) in red at (5, 5); open circle (16 counts as 1) in colour 16 (black) at (2, 8).
    auto rec = Record({Line({5}, {5}, PlotStyleNone, 8, 2), Line({2}, {8}, PlotStyleNone, 16, 16)});
    rec.XMinorTicks = 1;
    const QImage img = Draw(rec);
    for (QPoint corner : {QPoint(100, 20), QPoint(400, 20), QPoint(400, 225), QPoint(100, 225)})
        EXPECT_EQ(At(img, corner.x(), corner.y()), QColor(Qt::black)) << corner.x() << "," << corner.y();
    // X tick at 2 -> x 160: up from the bottom edge and down from the top edge, 4 pixels long.
    EXPECT_EQ(At(img, 160, 222), QColor(Qt::black));
    EXPECT_EQ(At(img, 160, 23), QColor(Qt::black));
    EXPECT_EQ(At(img, 160, 215), QColor(Qt::white));
    // Minor tick halfway between 100 and 160, 3 pixels long.
    EXPECT_EQ(At(img, 130, 223), QColor(Qt::black));
    EXPECT_EQ(At(img, 130, 220), QColor(Qt::white));
    // Y tick at 4 -> y 225 - 82 = 143 from the left and right edges.
    EXPECT_EQ(At(img, 102, 143), QColor(Qt::black));
    EXPECT_EQ(At(img, 398, 143), QColor(Qt::black));
    // Symbol centres: y of 5 is 225 + round(-102.5) = 122.
    EXPECT_EQ(At(img, 250, 122), QColor(255, 0, 0));
    EXPECT_EQ(At(img, 160, 61), QColor(Qt::white));
    EXPECT_EQ(At(img, 163, 61), QColor(Qt::black));
    // Labels are drawn outside the rectangle: something dark below the bottom edge and left of it.
    bool xLabel = false, yLabel = false;
    for (int y = 226; y < 260; ++y)
        for (int x = 90; x < 110; ++x)
            xLabel = xLabel || At(img, x, y) != QColor(Qt::white);
    for (int y = 130; y < 156; ++y)
        for (int x = 40; x < 100; ++x)
            yLabel = yLabel || At(img, x, y) != QColor(Qt::white);
    EXPECT_TRUE(xLabel);
    EXPECT_TRUE(yLabel);
}

TEST(PlotDrawing, printScaleGrowsTicksAndSymbolsAndDropsTheLegendBox) {
    auto rec = Record({Line({5}, {5}, PlotStyleNone, 8, 2)});
    rec.Legend = true;
    TPlotCanvas canvas;
    const QImage screen = Draw(rec, canvas);
    EXPECT_EQ(At(screen, 160, 218), QColor(Qt::white));
    EXPECT_EQ(At(screen, 255, 122), QColor(Qt::white));
    EXPECT_EQ(At(screen, 410, 30), QColor(Qt::black)); // left side of the legend box

    canvas.Scale = 2;
    canvas.Printing = true;
    const QImage printed = Draw(rec, canvas);
    EXPECT_EQ(At(printed, 160, 218), QColor(Qt::black)); // major tick 8 pixels long
    EXPECT_EQ(At(printed, 160, 216), QColor(Qt::white));
    EXPECT_EQ(At(printed, 255, 122), QColor(255, 0, 0)); // symbol half-size 6
    EXPECT_EQ(At(printed, 410, 30), QColor(Qt::white));
}

std::vector<TDrawnLabel> DrawnLabels(const TPlotRecord& rec, int axis) {
    QImage image(500, 340, QImage::Format_RGB32);
    QPainter p(&image);
    TPlotCanvas canvas;
    TPlotPainter painter(p, rec, canvas);
    painter.DisplayPlot();
    std::vector<TDrawnLabel> labels;
    for (const auto& l : painter.Labels())
        if (l.Axis == axis)
            labels.push_back(l);
    return labels;
}

TEST(PlotDrawing, tickLabelsOfLogarithmicAndExponentAxes) {
    auto rec = Record({Line({1}, {1}, PlotStyleSolid, 0, 0)});
    rec.XMin = 1;
    rec.XMax = 1000;
    rec.XLog = true;
    rec.XFormat = {true, 0};
    EXPECT_EQ(DrawnLabels(rec, 1),
              (std::vector<TDrawnLabel>{{1, 100, "1"}, {1, 200, "10"}, {1, 300, "100"}, {1, 400, "1000"}}));
    EXPECT_EQ(DrawnLabels(rec, 2), (std::vector<TDrawnLabel>{{2, 225, "0.0"},
                                                             {2, 184, "2.0"},
                                                             {2, 143, "4.0"},
                                                             {2, 102, "6.0"},
                                                             {2, 61, "8.0"},
                                                             {2, 20, "10.0"}}));
    rec.XLog = false;
    rec.XMin = 0;
    rec.XMax = 3000;
    rec.XTicks = 2;
    rec.XFormat = {false, 1};
    EXPECT_EQ(DrawnLabels(rec, 1),
              (std::vector<TDrawnLabel>{{1, 100, "0.0E+00"}, {1, 250, "1.5E+03"}, {1, 400, "3.0E+03"}}));
}

TEST(PlotDrawing, exponentIsRaisedAfterTheTen) {
    // X 0..1000 in exponent notation without decimals: the label at 1000 is "10" and a raised "3".
    auto rec = Record({Line({1}, {1}, PlotStyleSolid, 0, 0)});
    rec.XMax = 1000;
    rec.XTicks = 1;
    rec.XFormat = {false, 0};
    const QImage img = Draw(rec);
    int left = 1000, right = -1;
    for (int x = 370; x < 430; ++x)
        for (int y = 228; y < 270; ++y)
            if (At(img, x, y) != QColor(Qt::white)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_LT(left, right);
    EXPECT_NEAR((left + right) / 2.0, 400, 4); // centred on the tick
    auto topInk = [&img](int x0, int x1) {
        for (int y = 228; y < 270; ++y)
            for (int x = x0; x <= x1; ++x)
                if (At(img, x, y) != QColor(Qt::white))
                    return y;
        return 270;
    };
    auto bottomInk = [&img](int x0, int x1) {
        for (int y = 269; y >= 228; --y)
            for (int x = x0; x <= x1; ++x)
                if (At(img, x, y) != QColor(Qt::white))
                    return y;
        return 227;
    };
    const int third = (right - left) / 3;
    const int tenTop = topInk(left, left + third), tenBottom = bottomInk(left, left + third);
    const int expTop = topInk(right - third / 2, right), expBottom = bottomInk(right - third / 2, right);
    EXPECT_LT(expTop, tenTop - 2);
    EXPECT_LT(expBottom, tenBottom - 2);
}

TEST(PlotDrawing, crowdedLabelsAreLeftOutWithoutOverlap) {
    auto rec = Record({Line({1}, {1}, PlotStyleSolid, 0, 0)});
    rec.XMax = rec.YMax = 100;
    rec.XTicks = rec.YTicks = 100;
    QImage image(10, 10, QImage::Format_RGB32);
    QFont font("Arial");
    font.setPixelSize(12);
    const QFontMetrics fm(font, &image);

    const auto x = DrawnLabels(rec, 1);
    ASSERT_GT(x.size(), 3u);
    EXPECT_LT(x.size(), 50u);
    for (std::size_t i = 1; i < x.size(); ++i)
        EXPECT_GE(x[i].Pixel, x[i - 1].Pixel + fm.horizontalAdvance(QString::fromStdString(x[i - 1].Text)))
            << x[i].Text;
    const auto y = DrawnLabels(rec, 2);
    EXPECT_GE(y.size(), 15u);
    EXPECT_LT(y.size(), 50u);
    for (std::size_t i = 1; i < y.size(); ++i)
        EXPECT_GE(y[i - 1].Pixel - y[i].Pixel, 10) << y[i].Text;
}

TEST(PlotDrawing, symbolShapes) {
    // Symbol at (5, 5) -> pixel (250, 122), half-size 3. Offsets that the shape covers in the line
    // colour and offsets it leaves white; the filled variants show which side is inside. The
    // rasteriser leaves out the last pixel of a closing edge, hence (2, 3) and (3, 2) at two corners.
    struct Case {
        int symbol;
        std::vector<QPoint> coloured;
        std::vector<QPoint> white;
    } cases[] = {
        {1, {{3, 0}, {-3, 0}, {0, 3}}, {{0, 0}}},
        {8, {{0, 0}, {3, 0}}, {{-3, -3}}},
        {9, {{0, 0}, {-3, -3}, {3, 3}}, {{-4, 0}}},
        {10, {{0, 0}, {0, -3}, {-3, 3}, {2, 3}}, {{-3, -3}, {3, -3}}},
        {11, {{-3, 0}, {3, 0}, {-3, -3}, {3, 2}}, {{0, -3}, {0, 3}}},
        {12, {{0, 0}, {0, 3}, {-3, -3}, {3, -3}}, {{-3, 3}, {3, 3}}},
        {13, {{0, -3}, {0, 3}, {-3, -3}, {3, 3}}, {{-3, 0}, {3, 0}}},
        {14, {{0, 0}, {0, -3}, {-3, 0}, {3, 0}, {0, 3}}, {{-3, -3}, {3, 3}}},
        {15, {{0, 0}, {-3, -3}, {3, 3}, {3, -3}, {-3, 3}}, {{0, -3}, {-3, 0}}},
    };
    const QColor red(255, 0, 0);
    for (const auto& c : cases) {
        const QImage img = Draw(Record({Line({5}, {5}, PlotStyleNone, c.symbol, 2)}));
        for (QPoint d : c.coloured)
            EXPECT_EQ(At(img, 250 + d.x(), 122 + d.y()), red)
                << "symbol " << c.symbol << " at " << d.x() << "," << d.y();
        for (QPoint d : c.white)
            EXPECT_EQ(At(img, 250 + d.x(), 122 + d.y()), QColor(Qt::white))
                << "symbol " << c.symbol << " at " << d.x() << "," << d.y();
    }
}

TEST(PlotDrawing, gridLinesReplaceTicksInsideTheRectangle) {
    auto rec = Record({Line({5}, {5}, PlotStyleNone, 0, 0)});
    rec.XGrid = rec.YGrid = true;
    const QImage img = Draw(rec);
    const QColor aqua(0, 255, 255);
    EXPECT_EQ(At(img, 160, 100), aqua);
    EXPECT_EQ(At(img, 160, 224), aqua);
    EXPECT_EQ(At(img, 250, 143), aqua);
    EXPECT_EQ(At(img, 101, 143), aqua);
    EXPECT_EQ(At(img, 160, 225), QColor(Qt::black)); // the frame is drawn over the grid's end
}

TEST(PlotDrawing, lineIsClippedToTheRectangleAndLogAxisLeavesOutNonPositiveValues) {
    // From (0, 5) to (10, 15): leaves the rectangle through the top edge near x 249.
    auto rec = Record({Line({0, 10}, {5, 15}, PlotStyleSolid, 0, 1)});
    const QImage img = Draw(rec);
    bool inside = false;
    for (int y = 50; y < 58; ++y)
        inside = inside || At(img, 200, y) == QColor(0, 0, 255);
    EXPECT_TRUE(inside);
    for (int y = 0; y < 20; ++y)
        for (int x = 100; x < 420; ++x)
            ASSERT_EQ(At(img, x, y), QColor(Qt::white)) << x << "," << y;

    // On a log Y axis 1..100 the point at 0 is left out, so the curve joins its neighbours straight.
    auto log = Record({Line({0, 5, 10}, {1, 0, 100}, PlotStyleSolid, 0, 1)});
    log.YMin = 1;
    log.YMax = 100;
    log.YLog = true;
    const QImage limg = Draw(log);
    // Halfway along the straight join the line passes y 122.5.
    EXPECT_TRUE(At(limg, 250, 122) == QColor(0, 0, 255) || At(limg, 250, 123) == QColor(0, 0, 255));
    EXPECT_EQ(At(limg, 250, 224), QColor(Qt::white)); // nothing pulled to the bottom edge
}

TEST(PlotDrawing, legendSamplesWrapIntoASecondColumn) {
    // Rectangle 100,20 - 400,100: rows at y 20, 40, 60, 80; the fifth entry starts a new column.
    std::vector<TPlotLine> lines;
    for (int k = 0; k < 5; ++k)
        lines.push_back(Line({1}, {1}, PlotStyleSolid, 0, k + 1));
    auto rec = Record(std::move(lines));
    rec.Legend = true;
    TPlotCanvas canvas;
    canvas.Rect = {100, 20, 400, 100};
    const QImage img = Draw(rec, canvas);
    // Samples run from x - 6 to x + 6 at y + 6, x = right + 20 in column 0 and right + 75 in column 1.
    EXPECT_EQ(At(img, 416, 26), PlotColor(1));
    EXPECT_EQ(At(img, 424, 46), PlotColor(2));
    EXPECT_EQ(At(img, 416, 86), PlotColor(4));
    EXPECT_EQ(At(img, 472, 26), PlotColor(5));
    EXPECT_EQ(At(img, 416, 106), QColor(Qt::white)); // not below the rectangle in the first column
}

TEST(PlotDrawing, titlesAndDrawnExtent) {
    auto rec = Record({Line({1}, {1}, PlotStyleSolid, 0, 1)});
    rec.Legend = true;
    rec.XTitle = "TIME";
    rec.YTitle = "PRESSURE";
    QImage image(500, 340, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    TPlotCanvas canvas;
    TPlotPainter painter(p, rec, canvas);
    painter.DisplayPlot();
    EXPECT_GT(painter.WidestYLabel(), 0);

    // The Y title stands left of the labels and reads upwards: its ink is taller than wide, centred
    // on the rectangle's middle (122). The X title lies below the labels, centred on 250.
    auto ink = [&image](int x0, int y0, int x1, int y1) {
        QRect box;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect yTitle = ink(0, 0, 100 - painter.WidestYLabel() - 13, 340);
    ASSERT_FALSE(yTitle.isEmpty());
    EXPECT_GT(yTitle.height(), 3 * yTitle.width());
    EXPECT_NEAR(yTitle.center().y(), 122, 4);
    const QRect xTitle = ink(100, 225 + 30, 400, 340);
    ASSERT_FALSE(xTitle.isEmpty());
    EXPECT_GT(xTitle.width(), 2 * xTitle.height());
    EXPECT_NEAR(xTitle.center().x(), 250, 4);

    EXPECT_LE(painter.Extent().Left, 100 - painter.WidestYLabel() - 30);
    EXPECT_GT(painter.Extent().Right, 400 + 45);
    EXPECT_GT(painter.Extent().Bottom, 225);
    canvas.Printing = true;
    TPlotPainter printing(p, rec, canvas);
    printing.DisplayPlot();
    EXPECT_EQ(printing.Extent().Right, 400);
}

TEST(PlotDrawing, drawnExtentOfSeveralLinesHoldsTheAxesOfTheFirst) {
    // Without the legend the curves add nothing to the extent, so two or three lines have the extent of
    // one: the tick labels and titles drawn with the first line count for the whole drawing.
    auto rec = Record({Line({1, 9}, {1, 9}, PlotStyleSolid, 0, 1)});
    rec.XTitle = "TIME";
    rec.YTitle = "PRESSURE";
    const auto extentOf = [](const TPlotRecord& r) {
        QImage image(500, 340, QImage::Format_RGB32);
        QPainter p(&image);
        const TPlotCanvas canvas;
        TPlotPainter painter(p, r, canvas);
        painter.DisplayPlot();
        return painter.Extent();
    };
    const TPlotExtent one = extentOf(rec);
    EXPECT_LT(one.Left, 100 - 30);
    EXPECT_GT(one.Bottom, 225 + 20);
    rec.Lines.push_back(Line({2, 8}, {8, 2}, PlotStyleDotted, 3, 2));
    EXPECT_EQ(extentOf(rec), one);
    rec.Lines.push_back(Line({5}, {5}, 0, 8, 3));
    EXPECT_EQ(extentOf(rec), one);
}

TEST(PlotDrawing, minorTickPixelsFollowTheFormulaAndAreBoundedByThePixels) {
    // The formula a + i x (b - a)/(n + 1), whole-number division, for i = 1..n, as a set of pixels.
    const auto formula = [](int a, int b, int n) {
        std::vector<int> v;
        for (long long i = 1; i <= n; ++i)
            v.push_back(a + static_cast<int>(i * (static_cast<long long>(b) - a) / (n + 1)));
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    };
    const auto sorted = [](std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    struct Case {
        int A, B, N;
    };
    for (const Case c :
         {Case{100, 160, 1}, Case{100, 160, 4}, Case{100, 160, 58}, Case{100, 160, 59}, Case{100, 160, 60},
          Case{100, 160, 61}, Case{100, 160, 5000}, Case{225, 184, 1}, Case{225, 184, 40}, Case{225, 184, 41},
          Case{225, 184, 3000}, Case{50, 50, 7}, Case{-32600, 32600, 70000}}) {
        SCOPED_TRACE(std::to_string(c.A) + ".." + std::to_string(c.B) + " n=" + std::to_string(c.N));
        const std::vector<int> got = MinorTickPixels(c.A, c.B, c.N);
        EXPECT_EQ(sorted(got), formula(c.A, c.B, c.N));
        EXPECT_LE(got.size(), static_cast<std::size_t>(std::max(1, std::abs(c.B - c.A))));
    }
    EXPECT_TRUE(MinorTickPixels(100, 160, 0).empty());
    EXPECT_TRUE(MinorTickPixels(100, 160, -3).empty());
    // The largest 32-bit count: every pixel of the interval once, without an overflow of i x (b - a).
    const std::vector<int> most = MinorTickPixels(100, 160, 2147483647);
    ASSERT_EQ(most.size(), 60u);
    EXPECT_EQ(most.front(), 100);
    EXPECT_EQ(most.back(), 159);
}

TEST(PlotDrawing, aBillionMinorTicksDrawLikeOneMarkOnEveryPixel) {
    // A plot file may hold any 32-bit count; a count past the interval's pixels draws what a count of
    // one mark per pixel draws, and as fast.
    auto rec = Record({Line({1, 9}, {1, 9}, PlotStyleSolid, 0, 1)});
    rec.XMinorTicks = rec.YMinorTicks = 100000;
    const QImage perPixel = Draw(rec);
    rec.XMinorTicks = rec.YMinorTicks = 1000000000;
    EXPECT_EQ(Draw(rec), perPixel);
    // A mark on every pixel between the ticks at x = 100 and 160, at the bottom edge.
    for (const int x : {101, 130, 159})
        EXPECT_EQ(At(perPixel, x, 224), QColor(Qt::black)) << x;
}

TEST(PlotDrawing, reducedDrawingOfAMillionPointsMatchesDrawingEveryPoint) {
    std::mt19937 rng(7);
    std::normal_distribution<double> step(0.0, 1.0);
    TPlotLine line = Line({}, {}, PlotStyleSolid, 0, 2);
    const int n = 1000000;
    line.X.resize(n);
    line.Y.resize(n);
    double y = 0;
    for (int i = 0; i < n; ++i) {
        y += step(rng);
        line.X[static_cast<std::size_t>(i)] = i;
        line.Y[static_cast<std::size_t>(i)] = y;
    }
    auto [lo, hi] = std::minmax_element(line.Y.begin(), line.Y.end());
    TPlotRecord rec = Record({});
    rec.XMax = n;
    // The top tenth of the curve lies above the rectangle and is clipped.
    rec.YMin = *lo;
    rec.YMax = *hi - 0.1 * (*hi - *lo);
    rec.Lines.push_back(line);
    TPlotCanvas canvas;
    canvas.Rect = {60, 20, 960, 640};

    const TAxisMap xmap(rec.XMin, rec.XMax, 60, 900, false);
    const TAxisMap ymap(rec.YMin, rec.YMax, 640, -620, false);
    EXPECT_LE(ReducedPath(line, xmap, ymap).size(), 4u * 901u);
    // The blocks of the line give the very same path, also for a stretch that starts and ends inside
    // a block.
    TLineOrderCache blocks;
    ASSERT_TRUE(blocks.Blocks(line));
    EXPECT_EQ(ReducedPath(line, xmap, ymap, 0, n, true, blocks.Blocks(line)), ReducedPath(line, xmap, ymap));
    const TAxisMap wide(0, n, 60, 90, false);
    EXPECT_EQ(ReducedPath(line, wide, ymap, 1000, 900100, true, blocks.Blocks(line)),
              ReducedPath(line, wide, ymap, 1000, 900100, true));

    TLineOrderCache orders;
    canvas.Orders = &orders;
    // X rising, then falling, take the search for column ends; X swapped pairwise maps every point.
    for (const char* order : {"rising", "falling", "swapped"}) {
        if (order == std::string("falling"))
            std::reverse(rec.Lines[0].X.begin(), rec.Lines[0].X.end());
        if (order == std::string("swapped"))
            for (std::size_t i = 0; i + 1 < rec.Lines[0].X.size(); i += 2)
                std::swap(rec.Lines[0].X[i], rec.Lines[0].X[i + 1]);
        // The kept blocks of a line in order give the same drawing (X changed in place: cleared).
        orders.Clear();
        for (int style : {PlotStyleSolid, PlotStyleThick, PlotStyleDotted}) {
            rec.Lines[0].Style = style;
            const QImage reduced = Draw(rec, canvas, true, {1000, 700});
            const QImage full = Draw(rec, canvas, false, {1000, 700});
            int differing = 0;
            for (int py = 0; py < 700; ++py)
                for (int px = 0; px < 1000; ++px)
                    differing += reduced.pixel(px, py) != full.pixel(px, py);
            EXPECT_LE(differing, 5) << "style " << style << ", X " << order;
        }
    }
}

TEST(PlotDrawing, reducedPathKeepsTheOrderOfExtremesWithinAColumn) {
    // X out of order: runs on the same column are reduced wherever they come.
    const TPlotLine line = Line({0, 0.1, 0.2, 0.3, 5, 5.1, 0}, {5, 9, 1, 4, 5, 6, 2}, PlotStyleSolid, 0, 0);
    const TAxisMap xmap(0, 10, 0, 10, false);
    const TAxisMap ymap(0, 10, 0, 10, false);
    EXPECT_EQ(ReducedPath(line, xmap, ymap),
              (std::vector<QPoint>{{0, 5}, {0, 9}, {0, 1}, {0, 4}, {5, 5}, {5, 6}, {0, 2}}));
    const TPlotLine down = Line({0, 0, 0, 0, 0}, {5, 1, 3, 9, 2}, PlotStyleSolid, 0, 0);
    EXPECT_EQ(ReducedPath(down, xmap, ymap), (std::vector<QPoint>{{0, 5}, {0, 1}, {0, 9}, {0, 2}}));
    // Ordered X over two columns, on a y map that grows downwards as the window's does.
    const TPlotLine ordered = Line({0, 0, 0, 5, 5}, {5, 9, 1, 4, 6}, PlotStyleSolid, 0, 0);
    EXPECT_EQ(ReducedPath(ordered, xmap, ymap),
              (std::vector<QPoint>{{0, 5}, {0, 9}, {0, 1}, {5, 4}, {5, 6}}));
    const TAxisMap down10(0, 10, 10, -10, false);
    EXPECT_EQ(ReducedPath(ordered, xmap, down10),
              (std::vector<QPoint>{{0, 5}, {0, 1}, {0, 9}, {5, 6}, {5, 4}}));
}

// Titles and names are the file's bytes: Windows-1252 bytes draw the same characters as their UTF-8
// spelling (the dialogs show them the same way).
TEST(PlotDrawing, windows1252TextsDrawLikeTheirUtf8Spelling) {
    auto rec = Record({Line({1, 2}, {1, 2}, PlotStyleSolid, 0, 1)});
    rec.Legend = true;
    rec.XTitle = "Temp\xE9rature \xB0"
                 "C";
    rec.Lines[0].YName = "\xC4nderung";
    const QImage ansi = Draw(rec);
    rec.XTitle = "Temp\xC3\xA9rature \xC2\xB0"
                 "C";
    rec.Lines[0].YName = "\xC3\x84nderung";
    EXPECT_EQ(Draw(rec), ansi);
}
