// The view of a plot: zooming and panning in fractions of the view on linear and logarithmic axes, the
// history, the limits a view refuses, and the search for the nearest plotted point.
#include "plotzoom.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace bramoli;

namespace {

void ExpectLimits(const TPlotLimits& v, double xmin, double xmax, double ymin, double ymax) {
    EXPECT_NEAR(static_cast<double>(v.XMin), xmin, 1e-9);
    EXPECT_NEAR(static_cast<double>(v.XMax), xmax, 1e-9);
    EXPECT_NEAR(static_cast<double>(v.YMin), ymin, 1e-9);
    EXPECT_NEAR(static_cast<double>(v.YMax), ymax, 1e-9);
}

TPlotLine Line(std::vector<double> x, std::vector<double> y) {
    TPlotLine line;
    line.X = std::move(x);
    line.Y = std::move(y);
    return line;
}

} // namespace

TEST(PlotZoom, stepsOnLinearLogAndReversedAxes) {
    struct Case {
        const char* name;
        TPlotLimits saved;
        bool xLog, yLog;
        double x0, y0, x1, y1; // the band, fractions of the view
        double xmin, xmax, ymin, ymax;
    };
    const Case cases[] = {
        {"linear", {0, 10, 0, 100}, false, false, 0.2, 0.5, 0.6, 0.75, 2, 6, 50, 75},
        {"band dragged backwards", {0, 10, 0, 100}, false, false, 0.6, 0.75, 0.2, 0.5, 2, 6, 50, 75},
        {"X only", {0, 10, 0, 100}, false, false, 0.1, 0, 0.2, 1, 1, 2, 0, 100},
        {"logarithmic Y", {0, 10, 1, 10000}, false, true, 0, 0.25, 1, 0.5, 0, 10, 10, 100},
        {"reversed X", {10, 0, 0, 1}, false, false, 0.25, 0, 0.5, 1, 7.5, 5, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPlotZoom zoom(c.saved, c.xLog, c.yLog);
        EXPECT_FALSE(zoom.Zoomed());
        ASSERT_TRUE(zoom.ZoomTo(c.x0, c.y0, c.x1, c.y1));
        ExpectLimits(zoom.View(), c.xmin, c.xmax, c.ymin, c.ymax);
        EXPECT_TRUE(zoom.Zoomed());
        // Zooming out around any point by the inverse factor of a zoom in around it comes back.
        ASSERT_TRUE(zoom.ZoomAround(0.3, 0.7, 0.5, 0.5));
        ASSERT_TRUE(zoom.ZoomAround(0.3, 0.7, 2, 2));
        ExpectLimits(zoom.View(), c.xmin, c.xmax, c.ymin, c.ymax);
        EXPECT_TRUE(zoom.Reset());
        EXPECT_EQ(zoom.View(), c.saved);
    }
}

TEST(PlotZoom, zoomAroundKeepsThePointUnderTheMouseAndScalesOneAxisWhenAsked) {
    TPlotZoom zoom({0, 10, 0, 100}, false, false);
    ASSERT_TRUE(zoom.ZoomAround(0.4, 0.25, 0.5, 1));
    // The value at 0.4 of X (4) stays at 0.4; Y is untouched.
    ExpectLimits(zoom.View(), 2, 7, 0, 100);
    EXPECT_EQ(zoom.View().YMin, 0);
    EXPECT_EQ(zoom.View().YMax, 100);
    ASSERT_TRUE(zoom.Pan(0.2, -0.1));
    ExpectLimits(zoom.View(), 3, 8, -10, 90);
}

TEST(PlotZoom, historyGoesBackAndForwardAndMergesStepsInARow) {
    TPlotZoom zoom({0, 10, 0, 100}, false, false);
    EXPECT_FALSE(zoom.CanBack());
    zoom.ZoomTo(0, 0, 0.5, 1);                 // X 0..5
    zoom.ZoomAround(0.5, 0.5, 0.8, 0.8, true); // wheel turns in a row: one step
    zoom.ZoomAround(0.5, 0.5, 0.8, 0.8, true);
    const TPlotLimits wheeled = zoom.View();
    zoom.EndMerge();
    zoom.Pan(0.5, 0, true); // a new drag: a step of its own
    ASSERT_TRUE(zoom.Back());
    EXPECT_EQ(zoom.View(), wheeled);
    ASSERT_TRUE(zoom.Back());
    ExpectLimits(zoom.View(), 0, 5, 0, 100);
    ASSERT_TRUE(zoom.Back());
    EXPECT_FALSE(zoom.Zoomed());
    EXPECT_FALSE(zoom.Back());
    ASSERT_TRUE(zoom.Forward());
    ExpectLimits(zoom.View(), 0, 5, 0, 100);
    // A new step drops the steps that were gone back over.
    zoom.ZoomTo(0, 0, 1, 0.5);
    EXPECT_FALSE(zoom.CanForward());
    ExpectLimits(zoom.View(), 0, 5, 0, 50);
    // A merged step never replaces the first one (the saved limits).
    TPlotZoom fresh({0, 10, 0, 100}, false, false);
    fresh.ZoomAround(0.5, 0.5, 0.5, 0.5, true);
    fresh.ZoomAround(0.5, 0.5, 0.5, 0.5, true);
    ASSERT_TRUE(fresh.Back());
    EXPECT_FALSE(fresh.Zoomed());
}

TEST(PlotZoom, viewsThatCannotBeDrawnAreRefused) {
    TPlotZoom zoom({0, 1e-3, 0, 1}, false, false);
    // Narrower than double precision draws apart.
    EXPECT_FALSE(zoom.ZoomAround(0.5, 0.5, 1e-14, 1));
    // Far beyond the largest limits.
    EXPECT_FALSE(zoom.ZoomAround(0.5, 0.5, 1e110, 1));
    // A logarithmic axis cannot pan to 0 or below; ZoomTo of the whole view changes nothing.
    TPlotZoom log({1, 100, 0, 1}, true, false);
    EXPECT_FALSE(log.SetX(0, 10));
    EXPECT_FALSE(log.ZoomTo(0, 0, 1, 1));
    EXPECT_FALSE(log.CanBack());
    EXPECT_TRUE(log.SetX(10, 1000));
}

TEST(PlotZoom, axisFractionAndValueAreInverse) {
    for (const bool log : {false, true}) {
        for (const double v : {1.5, 20.0, 999.0}) {
            const double f = AxisFraction(v, 1, 1000, log);
            EXPECT_NEAR(static_cast<double>(AxisValue(f, 1, 1000, log)), v, 1e-9);
        }
    }
    EXPECT_DOUBLE_EQ(AxisFraction(100, 1, 10000, true), 0.5);
    EXPECT_TRUE(std::isnan(AxisFraction(-1, 1, 10, true)));
    EXPECT_TRUE(std::isnan(AxisFraction(1, 5, 5, false)));
}

TEST(PlotZoom, pointsBetweenTakeOneNeighbourOnEachSide) {
    const TPlotLine up = Line({0, 1, 2, 3, 4, 5}, {0, 0, 0, 0, 0, 0});
    const TPlotLine down = Line({5, 4, 3, 2, 1, 0}, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(PointsBetween(up, 1.5, 3.5, true), (std::pair<std::size_t, std::size_t>{1, 5}));
    EXPECT_EQ(PointsBetween(down, 1.5, 3.5, true), (std::pair<std::size_t, std::size_t>{1, 5}));
    EXPECT_EQ(PointsBetween(up, 2, 3, true), (std::pair<std::size_t, std::size_t>{1, 5}));
    EXPECT_EQ(PointsBetween(up, 7, 9, true), (std::pair<std::size_t, std::size_t>{5, 6}));
    EXPECT_EQ(PointsBetween(up, 1.5, 3.5, false), (std::pair<std::size_t, std::size_t>{0, 6}));
    EXPECT_TRUE(LineInOrder(up));
    EXPECT_TRUE(LineInOrder(down));
    EXPECT_FALSE(LineInOrder(Line({0, 2, 1}, {0, 0, 0})));
    EXPECT_FALSE(LineInOrder(Line({0, 1, 2}, {0, NAN, 0})));
}

TEST(PlotZoom, nearestPointIsFoundInPixelsWhetherTheLineIsInOrderOrNot) {
    TPlotRecord rec;
    rec.Lines.push_back(Line({0, 2, 4, 6, 8, 10}, {0, 30, 45, 60, 70, 95}));
    rec.Lines.push_back(Line({10, 0, 5}, {0, 100, 50}));
    const TPlotLimits view{0, 10, 0, 100};
    struct Case {
        double fx, fy;
        std::optional<TPlotPointRef> found;
    };
    // A 300 x 200 pixel rectangle: one X unit is 30 pixels, one Y unit 2.
    const Case cases[] = {
        {0.4, 0.45, TPlotPointRef{0, 2}},  // on (4, 45)
        {0.41, 0.47, TPlotPointRef{0, 2}}, // 3 and 4 pixels off
        {0.5, 0.5, TPlotPointRef{1, 2}},   // on (5, 50) of the second line, out of order
        {0.45, 0.48, std::nullopt},        // 15 pixels from (4, 45), 15 from (5, 50)
        {0.01, 0.99, TPlotPointRef{1, 1}}, // near (0, 100)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fx << "," << c.fy);
        EXPECT_EQ(NearestPoint(rec, view, c.fx, c.fy, 300, 200, 8, {true, false}), c.found);
        // The answer does not depend on the search shortcut of lines in order.
        EXPECT_EQ(NearestPoint(rec, view, c.fx, c.fy, 300, 200, 8, {false, false}), c.found);
    }
}
