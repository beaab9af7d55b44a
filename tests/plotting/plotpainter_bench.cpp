// Redrawing a plot of one long line into an image: the plot painter against a plain polyline of the same
// line reduced to its lowest and highest point per pixel column, side by side. Run by hand:
//   plotpainter_bench [points] [rounds]
#include "plotpainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

using namespace bramoli;

namespace {

using Clock = std::chrono::steady_clock;

// Converts a steady-clock duration to milliseconds, keeping the fraction.
double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The reference: one pass over the values for the lowest and highest y of each column, then one
// polyline through them.
void PlainPolyline(QImage& image, const TPlotLine& line, const TPlotRecord& rec, const TPlotRect& r) {
    const int columns = r.Right - r.Left + 1;
    std::vector<int> low(static_cast<std::size_t>(columns), 1 << 30);
    std::vector<int> high(static_cast<std::size_t>(columns), -(1 << 30));
    // The record's full limits map every point, with no search for a range, so this reference does
    // not depend on the order of X.
    const double xmin = static_cast<double>(rec.XMin), xrange = static_cast<double>(rec.XMax - rec.XMin);
    const double ymin = static_cast<double>(rec.YMin), yrange = static_cast<double>(rec.YMax - rec.YMin);
    for (std::size_t i = 0; i < line.X.size(); ++i) {
        const int c = static_cast<int>(std::lround((r.Right - r.Left) * (line.X[i] - xmin) / xrange));
        const int y =
            r.Bottom + static_cast<int>(std::lround((r.Top - r.Bottom) * (line.Y[i] - ymin) / yrange));
        if (c < 0 || c >= columns)
            continue;
        low[static_cast<std::size_t>(c)] = std::min(low[static_cast<std::size_t>(c)], y);
        high[static_cast<std::size_t>(c)] = std::max(high[static_cast<std::size_t>(c)], y);
    }
    // The path holds at most two points per column, one for the smallest and one for the largest
    // pixel y.
    std::vector<QPoint> path;
    path.reserve(static_cast<std::size_t>(2 * columns));
    for (int c = 0; c < columns; ++c) {
        if (low[static_cast<std::size_t>(c)] > high[static_cast<std::size_t>(c)])
            continue;
        path.emplace_back(r.Left + c, low[static_cast<std::size_t>(c)]);
        path.emplace_back(r.Left + c, high[static_cast<std::size_t>(c)]);
    }
    // No clip is set. YMin and YMax come from the data's own minimum and maximum, so every y lies
    // between Bottom and Top.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::red, 1));
    p.drawPolyline(path.data(), static_cast<int>(path.size()));
}

// Each timed round clears the image and then draws everything that DisplayPlot draws, not only the
// line.
void Painter(QImage& image, const TPlotRecord& rec, const TPlotCanvas& canvas) {
    image.fill(Qt::white);
    QPainter p(&image);
    TPlotPainter painter(p, rec, canvas);
    painter.DisplayPlot();
}

// Returns the shortest of the rounds in milliseconds, or 1e30 if rounds is 0 or less.
template <class F> double Best(int rounds, F&& f) {
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, Ms(Clock::now() - t0));
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A QGuiApplication is enough because only QImages are painted, and there are no widgets.
    QGuiApplication app(argc, argv);
    // The defaults are 1,000,000 points and 15 rounds. atoi gives 0 for text that is not a number.
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;

    TPlotLine line;
    line.Style = PlotStyleSolid;
    line.Color = 2;
    line.YName = "Random walk";
    line.X.resize(static_cast<std::size_t>(n));
    line.Y.resize(static_cast<std::size_t>(n));
    std::mt19937 rng(1);
    std::normal_distribution<double> step(0.0, 1.0);
    double y = 0;
    for (std::size_t i = 0; i < line.X.size(); ++i) {
        y += step(rng);
        line.X[i] = static_cast<double>(i);
        line.Y[i] = y;
    }
    TPlotRecord rec;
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
    // The line is copied into the record. Later changes go to rec.Lines[0] and leave the local
    // line as it is.
    rec.Lines.push_back(line);
    TPlotCanvas canvas;
    canvas.Rect = {80, 20, 860, 620};

    QImage image(1000, 700, QImage::Format_RGB32);
    // The reference is timed first, on X in rising order, and its time is the divisor of both
    // ratios.
    const double plain = Best(rounds, [&] { PlainPolyline(image, rec.Lines[0], rec, canvas.Rect); });
    const double painter = Best(rounds, [&] { Painter(image, rec, canvas); });
    std::printf("%d points into 1000 x 700, best of %d rounds\n", n, rounds);
    std::printf("plain reduced polyline: %8.2f ms\n", plain);
    std::printf("plot painter:           %8.2f ms\n", painter);
    std::printf("ratio painter/plain:    %8.2f (goal <= 1.5)\n", painter / plain);

    // The same line with neighbouring X values swapped pairwise: out of order, so the painter maps
    // every point.
    for (std::size_t i = 0; i + 1 < rec.Lines[0].X.size(); i += 2)
        std::swap(rec.Lines[0].X[i], rec.Lines[0].X[i + 1]);
    // After the swap X runs 1, 0, 3, 2, …, and with an odd count the last point stays where it
    // was.
    const double unordered = Best(rounds, [&] { Painter(image, rec, canvas); });
    std::printf("plot painter, X out of order (every point mapped): %8.2f ms, ratio %.2f\n", unordered,
                unordered / plain);
    return 0;
}
