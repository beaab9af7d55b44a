/*
 * Draws each day type's hourly values as a line inside a plot inset 4 pixels from every edge, with
 * Maximum at the top and Minimum at the bottom and grid lines at every sixth hour. The values come
 * from the Source callback at each paint, and when Source is empty only the frame and grid are
 * drawn. Left-button presses, moves and releases become Drawn and StrokeEnded signals. HourAt and
 * PlaceAt turn pixels into a 1-based hour and a 0..1 place, and PointOf maps back for painting.
 */
#include "schedulechart.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace corvaline {

namespace {

// Indexed by day - 1.
const std::array<QColor, DayTypes> DayColors = {QColor(0, 70, 200), QColor(0, 140, 60), QColor(200, 40, 40)};

} // namespace

ScheduleChart::ScheduleChart(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(90);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Profile of the three day types"));
    setAccessibleDescription(QStringLiteral(
        "Weekday blue, Saturday green, Sunday red; dragging across it draws the shown day's values"));
    setCursor(Qt::CrossCursor);
}

QRect ScheduleChart::Plot() const {
    return rect().adjusted(4, 4, -4, -4);
}

// E.g. a plot 240 wide with 24 hours and x 35 pixels past its left edge: floor(3.5) + 1 = hour 4.
// Points outside the plot clamp to the first or last hour.
int ScheduleChart::HourAt(int x) const {
    const QRect plot = Plot();
    const int hour = static_cast<int>(std::floor((x - plot.left()) * double(Hours) / plot.width())) + 1;
    return std::clamp(hour, 1, Hours);
}

// The divisor is height - 1, so the bottom pixel row gives exactly 1. The max with 1 keeps a plot
// 0 or 1 pixel high from dividing by zero.
double ScheduleChart::PlaceAt(int y) const {
    const QRect plot = Plot();
    return std::clamp((y - plot.top()) / double(std::max(plot.height() - 1, 1)), 0.0, 1.0);
}

QPoint ScheduleChart::PointOf(int hour, double place) const {
    const QRect plot = Plot();
    const double column = plot.width() / double(Hours);
    // The centre of the column: with a width of 240 and 24 hours, hour 1 lies 5 pixels from the
    // left.
    return QPoint(plot.left() + static_cast<int>((hour - 0.5) * column),
                  plot.top() + static_cast<int>(std::lround(place * (plot.height() - 1))));
}

void ScheduleChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const QRect plot = Plot();
    p.setPen(palette().mid().color());
    p.drawRect(plot.adjusted(0, 0, -1, -1));
    for (int hour = 6; hour < Hours; hour += 6) {
        const int x = plot.left() + plot.width() * hour / Hours;
        p.drawLine(x, plot.top(), x, plot.bottom());
    }
    if (!Source)
        return;
    const Content content = Source();
    const double span = content.Maximum - content.Minimum;
    p.setRenderHint(QPainter::Antialiasing);
    // The shown day last, so it lies on top.
    for (int k = 1; k <= DayTypes; ++k) {
        // The shown day is drawn last, after the others in order. With ShownDay 1, k = 1, 2, 3
        // draws days 2, 3, 1. With ShownDay 2, it draws 1, 3, 2.
        const int day = k == DayTypes ? content.ShownDay : (k >= content.ShownDay ? k + 1 : k);
        QPainterPath path;
        for (int hour = 1; hour <= Hours; ++hour) {
            // A range of zero or less draws every line at mid-height. Values outside the range sit
            // on the edge through the clamp below.
            const double place = span > 0 ? (content.Maximum - content.Values(day, hour)) / span : 0.5;
            const QPoint point = PointOf(hour, std::clamp(place, 0.0, 1.0));
            if (hour == 1)
                path.moveTo(point);
            else
                path.lineTo(point);
        }
        p.setPen(QPen(DayColors[static_cast<std::size_t>(day - 1)], day == content.ShownDay ? 2.5 : 1.2));
        p.drawPath(path);
    }
}

void ScheduleChart::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    drawing_ = true;
    const QPoint pos = event->position().toPoint();
    emit Drawn(HourAt(pos.x()), PlaceAt(pos.y()), true);
}

void ScheduleChart::mouseMoveEvent(QMouseEvent* event) {
    if (!drawing_)
        return;
    const QPoint pos = event->position().toPoint();
    emit Drawn(HourAt(pos.x()), PlaceAt(pos.y()), false);
}

void ScheduleChart::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !drawing_)
        return;
    drawing_ = false;
    emit StrokeEnded();
}

} // namespace corvaline
