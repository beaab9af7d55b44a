// The small chart above the sliders: the 24 hourly values of the three day types as lines (the day
// shown thicker), in the range of the sliders. Dragging on it draws the shown day's profile.
#pragma once

#include "schedulevalues.h"

#include <QWidget>

#include <functional>

namespace corvaline {

class ScheduleChart : public QWidget {
    Q_OBJECT

public:
    explicit ScheduleChart(QWidget* parent = nullptr);

    /// What the chart shows, asked for at each painting.
    struct Content {
        ScheduleValues Values;
        int ShownDay = 1;
        double Minimum = 0;
        double Maximum = 1;
    };
    std::function<Content()> Source;

    /// The hour (1..24) under x and the place (0 at the top, 1 at the bottom) of y.
    int HourAt(int x) const;
    double PlaceAt(int y) const;
    /// The centre of an hour's column and the height of a place, for the inverse.
    QPoint PointOf(int hour, double place) const;

signals:
    /// The mouse drew at an hour and a place (0 top .. 1 bottom); first for the press of a stroke.
    void Drawn(int hour, double place, bool first);
    /// The stroke ended (the button was released).
    void StrokeEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect Plot() const;
    bool drawing_ = false;
};

} // namespace corvaline
