// Zooming and panning a plot window that shows 10,000,000 points: each step (a wheel turn, a drag of
// the middle button, a key) is timed until the window's picture is drawn again, side by side with a
// plain polyline through the lowest and highest point per pixel column of the points the step shows.
// Run by hand:
//   plotform_zoom_bench [points] [rounds]
#include "plotform.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace bramoli;

namespace {

using Clock = std::chrono::steady_clock;

// Converts a steady-clock duration to milliseconds as a double and keeps the fraction, so 1500
// microseconds gives 1.5.
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs f the given number of times and returns the shortest run in milliseconds. With rounds of 0
// or less, f never runs and 1e30 comes back.
template <class F> double Best(int rounds, F&& f) {
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, Ms(Clock::now() - t0));
    }
    return best;
}

// The reference: the points whose X the view shows (found by binary search, as X is in order), their
// lowest and highest y per column in one pass, one polyline through them onto a cleared picture.
std::size_t PlainPolyline(QImage& image, const TPlotLine& line, const TPlotLimits& v, const TPlotRect& r) {
    // Both searches need X sorted ascending, and both ends are included. For example, with X = 0,
    // 1, 2, … and a view from 2.5 to 7, the search gives from 3 and to 8, so it keeps the five
    // points 3 to 7.
    const auto first = std::lower_bound(line.X.begin(), line.X.end(), static_cast<double>(v.XMin));
    const auto last = std::upper_bound(line.X.begin(), line.X.end(), static_cast<double>(v.XMax));
    const std::size_t from = static_cast<std::size_t>(first - line.X.begin());
    const std::size_t to = static_cast<std::size_t>(last - line.X.begin());
    // Both edges count as columns, so the rectangle 80..860 has 781 columns.
    const int columns = r.Right - r.Left + 1;
    // The sentinels start each column with low above high, so a column that no point reaches stays
    // that way and is skipped when the path is built.
    std::vector<int> low(static_cast<std::size_t>(columns), 1 << 30);
    std::vector<int> high(static_cast<std::size_t>(columns), -(1 << 30));
    const double xmin = static_cast<double>(v.XMin), xrange = static_cast<double>(v.XMax - v.XMin);
    const double ymin = static_cast<double>(v.YMin), yrange = static_cast<double>(v.YMax - v.YMin);
    for (std::size_t i = from; i < to; ++i) {
        // The view's X fraction is scaled to the width and rounded. XMin lands on column 0 and
        // XMax on column Right - Left, the last one.
        const int c = static_cast<int>(std::lround((r.Right - r.Left) * (line.X[i] - xmin) / xrange));
        // Top - Bottom is negative (20 - 620 = -600), so larger values go up the picture: YMin
        // lands on Bottom and YMax on Top. Y is not limited here, and the clip rectangle cuts off
        // points outside the view.
        const int y =
            r.Bottom + static_cast<int>(std::lround((r.Top - r.Bottom) * (line.Y[i] - ymin) / yrange));
        if (c < 0 || c >= columns)
            continue;
        low[static_cast<std::size_t>(c)] = std::min(low[static_cast<std::size_t>(c)], y);
        high[static_cast<std::size_t>(c)] = std::max(high[static_cast<std::size_t>(c)], y);
    }
    // There are at most two points per column, so the reserve covers the whole path.
    std::vector<QPoint> path;
    path.reserve(static_cast<std::size_t>(2 * columns));
    for (int c = 0; c < columns; ++c) {
        if (low[static_cast<std::size_t>(c)] > high[static_cast<std::size_t>(c)])
            continue;
        // Each column adds its smallest and then its largest pixel y at the same x, so the
        // polyline draws a vertical stroke and then joins the next column's first point.
        path.emplace_back(r.Left + c, low[static_cast<std::size_t>(c)]);
        path.emplace_back(r.Left + c, high[static_cast<std::size_t>(c)]);
    }
    // Clearing the picture is part of each timed round.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setClipRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)));
    p.setPen(QPen(Qt::red, 1));
    p.drawPolyline(path.data(), static_cast<int>(path.size()));
    // This is the number of points inside the view's X range, which main prints as "points shown".
    return to - from;
}

// Sends a vertical wheel turn of the given angle at pos, with optional modifier keys. sendEvent
// returns only after the widget has handled it, so the timing includes the zoom itself. 240 is two
// notches of 120.
void Wheel(QWidget* w, QPoint pos, int delta, Qt::KeyboardModifiers keys = {}) {
    QWheelEvent event(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// One timed action, with the name printed in its row of the table.
struct Step {
    std::string Name;
    std::function<void()> Do;
};

} // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform unless the caller chose one, so the benchmark runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number. The defaults are 10,000,000 points and 5 rounds.
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    TPlotDocument doc;
    doc.Caption = "Plot 1: WALK";
    TPlotRecord& rec = doc.Record;
    TPlotLine line;
    line.Style = PlotStyleSolid;
    line.Color = 2;
    line.YName = "Random walk";
    line.X.resize(static_cast<std::size_t>(n));
    line.Y.resize(static_cast<std::size_t>(n));
    // A fixed seed gives the same random walk on every run, so the timings of runs stay
    // comparable.
    std::mt19937 rng(1);
    std::normal_distribution<double> step(0.0, 1.0);
    double y = 0;
    for (std::size_t i = 0; i < line.X.size(); ++i) {
        y += step(rng);
        // X equals the index, so it rises strictly. PlainPolyline's binary search depends on this.
        line.X[i] = static_cast<double>(i);
        line.Y[i] = y;
    }
    rec.XMin = 0;
    rec.XMax = n;
    const auto [lo, hi] = std::minmax_element(line.Y.begin(), line.Y.end());
    rec.YMin = *lo;
    rec.YMax = *hi;
    rec.XTicks = 10;
    rec.YTicks = 8;
    rec.XTitle = "Time";
    rec.YTitle = "Value";
    rec.Legend = true;
    rec.Lines.push_back(std::move(line));

    TPlotForm form;
    form.SetDocument(std::move(doc));
    form.resize(1000, 700);
    form.show();
    QApplication::processEvents();
    const TPlotRect rect{80, 20, 860, 620};
    form.SetPlotRect(rect);
    form.Picture(); // the first drawing also learns that X is in order
    QWidget* area = form.PlotArea();
    const TPlotLine& data = form.Document().Record.Lines[0];

    std::vector<Step> steps;
    // The steps run in list order, and each one starts from the view the previous step left.
    // Reordering them changes what is measured.
    steps.push_back({"whole plot", [&form, rect] { form.SetPlotRect(rect); }});
    for (int i = 0; i < 12; ++i)
        steps.push_back({"wheel in", [area, i] { Wheel(area, QPoint(300 + 20 * i, 300), 240); }});
    for (int i = 0; i < 4; ++i)
        steps.push_back({"middle-button pan", [area, i] {
                             QTest::mousePress(area, Qt::MiddleButton, {}, QPoint(500, 300));
                             QTest::mouseMove(area, QPoint(500 - 150 * (i % 2 ? -1 : 1), 320));
                             QTest::mouseRelease(area, Qt::MiddleButton, {},
                                                 QPoint(500 - 150 * (i % 2 ? -1 : 1), 320));
                         }});
    steps.push_back({"key right", [&form] { form.Key(Qt::Key_Right, {}); }});
    for (int i = 0; i < 6; ++i)
        steps.push_back(
            {"wheel out, X only", [area] { Wheel(area, QPoint(470, 300), -480, Qt::ControlModifier); }});
    steps.push_back({"reset", [&form] { form.ResetZoom(); }});

    // The reference picture has the same size as the form's, so both clear the same number of
    // pixels.
    QImage plain(form.Picture().size(), QImage::Format_RGB32);
    std::printf("%d points, plot rectangle %d x %d, best of %d rounds per step\n", n, rect.Right - rect.Left,
                rect.Bottom - rect.Top, rounds);
    std::printf("%-20s %12s %12s %12s %12s %7s\n", "step", "points shown", "event+draw", "redraw", "plain",
                "ratio");
    double worstRatio = 0, worstMs = 0;
    for (const Step& s : steps) {
        // eventMs is a single measurement of the step plus one drawing, not the best of several
        // rounds.
        const auto t0 = Clock::now();
        s.Do();
        form.Picture();
        const double eventMs = Ms(Clock::now() - t0);
        // Drawn again without changing the view, for the best of several rounds.
        const double redraw = Best(rounds, [&] {
            form.SetPlotRect(rect);
            form.Picture();
        });
        std::size_t shown = 0;
        // shown keeps the value from the last round, which is the same in every round because the
        // view does not change.
        const double reference = Best(rounds, [&] { shown = PlainPolyline(plain, data, form.View(), rect); });
        // A ratio above 1 means the form is slower: 3 ms against 2 ms gives 1.5.
        const double ratio = redraw / reference;
        worstRatio = std::max(worstRatio, ratio);
        // The slowest figure takes the larger of the redraw and the event time, and never the
        // reference time.
        worstMs = std::max({worstMs, redraw, eventMs});
        std::printf("%-20s %12zu %9.2f ms %9.2f ms %9.2f ms %7.2f\n", s.Name.c_str(), shown, eventMs, redraw,
                    reference, ratio);
    }
    // The goals are only printed. The exit code is 0 whatever the results.
    std::printf("worst ratio redraw/plain: %.2f (goal <= 1.5); slowest step: %.2f ms (goal < 50)\n",
                worstRatio, worstMs);
    return 0;
}
