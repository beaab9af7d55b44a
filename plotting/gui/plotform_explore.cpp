// Exploring a plot in its window: zooming and panning the view, its history, applying it to the record,
// and the read-out of the status line with the hover marker and the two placed cursors.
#include "plotform.h"

#include "qtconv.h"

#include <QLabel>
#include <QPainter>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bramoli {

namespace {

/// One wheel notch (120 eighths of a degree) or key press zooms in to this part of the view.
constexpr double ZoomStep = 0.8;
/// A key press pans by this part of the view.
constexpr double PanStep = 0.1;
/// A band narrower than this (in pixels) along an axis leaves that axis as it is.
constexpr int MinBandSide = 3;
/// The hover read-out shows a point within this many pixels of the mouse.
constexpr double HoverReach = 8;
/// Half the size of the hover marker.
constexpr int MarkerRadius = 4;

// Formats with at most seven significant digits; 'g' falls back to exponent form for very large or
// very small values, so 1234567.89 reads "1234568" and 0.000012345678 reads "1.234568e-05".
QString Number(Real v) {
    return QString::number(static_cast<double>(v), 'g', 7);
}

QString Values(Real x, Real y) {
    return QStringLiteral("X = %1, Y = %2").arg(Number(x), Number(y));
}

} // namespace

// Gives the pixel's share of the plot width: 0 at Left, 1 at Right, and outside [0, 1] beyond
// them. With Left 100 and Right 500, x = 300 gives 0.5. The max(1, …) keeps a collapsed rectangle
// from dividing by zero.
double TPlotForm::FractionX(double x) const {
    const TPlotRect& r = canvas_.Rect;
    return (x - r.Left) / std::max(1, r.Right - r.Left);
}

// Counts upward from Bottom, since pixel y grows downward. With Top 50 and Bottom 450, y = 150
// gives (450 - 150) / 400 = 0.75.
double TPlotForm::FractionY(double y) const {
    const TPlotRect& r = canvas_.Rect;
    return (r.Bottom - y) / std::max(1, r.Bottom - r.Top);
}

// Reverses FractionX and FractionY through the current view and the log flags. It gives no pixel
// when either axis fraction is not finite, and every marker caller then skips that point.
std::optional<QPointF> TPlotForm::PixelOf(Real x, Real y) const {
    const TPlotLimits& v = zoom_.View();
    const TPlotRect& r = canvas_.Rect;
    const double fx = AxisFraction(x, v.XMin, v.XMax, xLog_);
    const double fy = AxisFraction(y, v.YMin, v.YMax, yLog_);
    if (!std::isfinite(fx) || !std::isfinite(fy))
        return std::nullopt;
    return QPointF(r.Left + fx * (r.Right - r.Left), r.Bottom - fy * (r.Bottom - r.Top));
}

// Choosing the mode already set returns early, with no menu refresh. Otherwise a band or pan under
// way is dropped first, because the left button means something else in the new mode. The cursor
// shape is then refreshed at the last hover position.
void TPlotForm::SetMouseMode(TPlotMouseMode mode) {
    if (mode == mode_)
        return;
    CancelViewDrag();
    mode_ = mode;
    UpdateCursor(hoverPos_);
    emit MenuUpdateNeeded();
}

// The right button never drags; it places a cursor. Zoom is tested before pan, so Shift with the
// left button draws a band even in Pan mode. The middle button always pans. A plain left press in
// Normal mode starts nothing and only refreshes the cursor shape.
void TPlotForm::StartViewDrag(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers keys) {
    if (button == Qt::RightButton) {
        PlaceCursor(pos);
        return;
    }
    const bool zoom =
        button == Qt::LeftButton && (mode_ == TPlotMouseMode::Zoom || keys.testFlag(Qt::ShiftModifier));
    const bool pan = button == Qt::MiddleButton || (button == Qt::LeftButton && mode_ == TPlotMouseMode::Pan);
    if (zoom) {
        zooming_ = true;
        zoomStart_ = lastMouse_ = pos;
        // zooming_ is set just above, so ZoomBand() cannot be empty here. The band starts with no
        // size at the press point.
        PlotArea()->update(BandOutline(*ZoomBand()));
    } else if (pan) {
        panning_ = true;
        lastMouse_ = pos;
    }
    UpdateCursor(pos);
}

// The corners keep the order of the drag, so Left may exceed Right, or Top exceed Bottom, when the
// mouse moves left or up; EndViewDrag takes absolute sizes for that reason.
std::optional<TPlotRect> TPlotForm::ZoomBand() const {
    if (!zooming_)
        return std::nullopt;
    // The band stays inside the plot rectangle, as the view does.
    const TPlotRect& r = canvas_.Rect;
    auto x = [&r](int v) { return std::max(r.Left, std::min(v, r.Right)); };
    auto y = [&r](int v) { return std::max(r.Top, std::min(v, r.Bottom)); };
    return TPlotRect{x(zoomStart_.x()), y(zoomStart_.y()), x(lastMouse_.x()), y(lastMouse_.y())};
}

void TPlotForm::DragView(QPoint pos) {
    if (zooming_) {
        // The outline is taken before lastMouse_ moves, and the union of old and new outlines is
        // repainted, so the old outline gets erased.
        const QRegion before = BandOutline(*ZoomBand());
        lastMouse_ = pos;
        PlotArea()->update(before + BandOutline(*ZoomBand()));
        UpdateReadOut(pos);
        return;
    }
    // The part under the mouse stays under it.
    const double dx = FractionX(lastMouse_.x()) - FractionX(pos.x());
    const double dy = FractionY(lastMouse_.y()) - FractionY(pos.y());
    lastMouse_ = pos;
    // Each move passes true to Pan. EndMerge is called when the drag ends or is cancelled.
    ViewWasChanged(zoom_.Pan(dx, dy, true));
    UpdateReadOut(pos);
}

// The band must be read while zooming_ is still true, since ZoomBand() is empty afterwards. An
// axis spanned by fewer than 3 pixels keeps fractions 0 and 1. A wide but flat band, such as x
// 100..300 with a height of 1, therefore zooms X only, and a band under 3 pixels both ways changes
// nothing.
void TPlotForm::EndViewDrag(QPoint pos, Qt::MouseButton button) {
    if (zooming_ && button == Qt::LeftButton) {
        lastMouse_ = pos;
        const TPlotRect band = *ZoomBand();
        zooming_ = false;
        PlotArea()->update(BandOutline(band));
        const bool alongX = std::abs(band.Right - band.Left) >= MinBandSide;
        const bool alongY = std::abs(band.Bottom - band.Top) >= MinBandSide;
        if (alongX || alongY)
            ViewWasChanged(
                zoom_.ZoomTo(alongX ? FractionX(band.Left) : 0, alongY ? FractionY(band.Bottom) : 0,
                             alongX ? FractionX(band.Right) : 1, alongY ? FractionY(band.Top) : 1));
    } else if (panning_ && (button == Qt::MiddleButton || button == Qt::LeftButton)) {
        panning_ = false;
        zoom_.EndMerge();
    }
    UpdateCursor(pos);
}

// The band's region is captured before zooming_ is cleared, because ZoomBand() needs that flag.
// EndMerge runs even when nothing was being dragged.
void TPlotForm::CancelViewDrag() {
    if (zooming_) {
        const QRegion band = BandOutline(*ZoomBand());
        zooming_ = false;
        PlotArea()->update(band);
    }
    panning_ = false;
    zoom_.EndMerge();
}

// Returns false when the event is not used: outside the plot, a zero delta, or while moving_ or
// resizing_ is set.
bool TPlotForm::Wheel(QPoint pos, int delta, Qt::KeyboardModifiers keys) {
    if (!InPlotRect(pos) || delta == 0 || moving_ || resizing_)
        return false;
    // Away from the user zooms in; Ctrl scales X only, Shift Y only.
    const double factor = std::pow(ZoomStep, delta / 120.0);
    const double fx = keys.testFlag(Qt::ShiftModifier) ? 1 : factor;
    const double fy = keys.testFlag(Qt::ControlModifier) ? 1 : factor;
    ViewWasChanged(zoom_.ZoomAround(FractionX(pos.x()), FractionY(pos.y()), fx, fy, true));
    UpdateReadOut(pos);
    return true;
}

// EndMerge comes first, so each key press is a history step of its own. Handled keys return true
// and all others false. With Alt, Left and Right step through the history instead of panning. Z
// and P switch their mode on, and a second press goes back to Normal.
bool TPlotForm::Key(int key, Qt::KeyboardModifiers keys) {
    const bool alt = keys.testFlag(Qt::AltModifier);
    zoom_.EndMerge();
    switch (key) {
    case Qt::Key_Left:
        alt ? ZoomBack() : PanBy(-PanStep, 0);
        return true;
    case Qt::Key_Right:
        alt ? ZoomForward() : PanBy(PanStep, 0);
        return true;
    case Qt::Key_Up:
        PanBy(0, PanStep);
        return true;
    case Qt::Key_Down:
        PanBy(0, -PanStep);
        return true;
    case Qt::Key_Backspace:
        ZoomBack();
        return true;
    case Qt::Key_Home:
        ResetZoom();
        return true;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomCentre(ZoomStep);
        return true;
    case Qt::Key_Minus:
        ZoomCentre(1 / ZoomStep);
        return true;
    case Qt::Key_Z:
        SetMouseMode(mode_ == TPlotMouseMode::Zoom ? TPlotMouseMode::Normal : TPlotMouseMode::Zoom);
        return true;
    case Qt::Key_P:
        SetMouseMode(mode_ == TPlotMouseMode::Pan ? TPlotMouseMode::Normal : TPlotMouseMode::Pan);
        return true;
    case Qt::Key_Escape: {
        // Drops what is under way, the placed cursors, and the mode, one at a time.
        if (zooming_ || panning_) {
            CancelViewDrag();
        } else if (!cursors_.empty()) {
            // The cursors' region is taken before they are cleared so their lines get repainted
            // away. The status line is rewritten because it lists the cursors.
            const QRegion before = MarkerRegion();
            cursors_.clear();
            PlotArea()->update(before);
            StatusLine->setText(ReadOut());
        } else {
            SetMouseMode(TPlotMouseMode::Normal);
        }
        return true;
    }
    default:
        return false;
    }
}

void TPlotForm::ZoomBack() {
    ViewWasChanged(zoom_.Back());
}

void TPlotForm::ZoomForward() {
    ViewWasChanged(zoom_.Forward());
}

void TPlotForm::ResetZoom() {
    ViewWasChanged(zoom_.Reset());
}

// Zooms about the middle of the view. The factor is 0.8 for plus and 1.25 for minus.
void TPlotForm::ZoomCentre(double factor) {
    zoom_.EndMerge();
    ViewWasChanged(zoom_.ZoomAround(0.5, 0.5, factor, factor));
}

void TPlotForm::PanBy(double dx, double dy) {
    zoom_.EndMerge();
    ViewWasChanged(zoom_.Pan(dx, dy));
}

// Returns early when SetX reports false. Unlike ViewWasChanged, it emits no ViewChanged.
void TPlotForm::ShowX(Real min, Real max) {
    if (!zoom_.SetX(min, max))
        return;
    Invalidate();
    UpdateReadOut(hoverPos_);
    emit MenuUpdateNeeded();
}

// This is the common path after every view step. Besides the repaint, the read-out is recomputed
// at the last hover pixel, since that pixel now stands for other values.
void TPlotForm::ViewWasChanged(bool changed) {
    if (!changed)
        return;
    Invalidate();
    UpdateReadOut(hoverPos_);
    emit ViewChanged();
    emit MenuUpdateNeeded();
}

// Copies the current view into the record's limits and stores it with SetSaved. It does nothing
// unless zoom_ reports a zoom. The formats use the record's tick counts and log flags together
// with the view's limits.
void TPlotForm::ApplyViewToLimits() {
    if (!zoom_.Zoomed())
        return;
    TPlotRecord& r = doc_.Record;
    const TPlotLimits v = zoom_.View();
    // The labels keep the decimals the view showed them with.
    r.XFormat = ViewLabelFormat(r.XFormat, v.XMin, v.XMax, r.XTicks, r.XLog);
    r.YFormat = ViewLabelFormat(r.YFormat, v.YMin, v.YMax, r.YTicks, r.YLog);
    r.XMin = v.XMin;
    r.XMax = v.XMax;
    r.YMin = v.YMin;
    r.YMax = v.YMax;
    zoom_.SetSaved(v);
    Invalidate();
    emit MenuUpdateNeeded();
}

// Holds one flag per record line, at the line's own index, as NearestPoint receives them.
std::vector<bool> TPlotForm::LinesInOrder() {
    std::vector<bool> inOrder;
    inOrder.reserve(doc_.Record.Lines.size());
    for (const TPlotLine& line : doc_.Record.Lines)
        inOrder.push_back(orders_.InOrder(line));
    return inOrder;
}

// hoverPos_ is kept even outside the plot, for later view changes. The marker region is taken
// before hovered_ is reset, so the old hover circle is erased along with drawing the new one.
// Outside the plot, or while moving or resizing, only the cursors stay in the read-out.
void TPlotForm::UpdateReadOut(QPoint pos) {
    hoverPos_ = pos;
    const QRegion before = MarkerRegion();
    position_.clear();
    hovered_.reset();
    if (InPlotRect(pos) && !moving_ && !resizing_) {
        const TPlotLimits& v = zoom_.View();
        const double fx = FractionX(pos.x()), fy = FractionY(pos.y());
        position_ = Values(AxisValue(fx, v.XMin, v.XMax, xLog_), AxisValue(fy, v.YMin, v.YMax, yLog_));
        const TPlotRect& r = canvas_.Rect;
        // NearestPoint gets the mouse's view fractions, the plot's pixel width and height, and a
        // reach of HoverReach pixels.
        hovered_ = NearestPoint(doc_.Record, v, fx, fy, r.Right - r.Left, r.Bottom - r.Top, HoverReach,
                                LinesInOrder());
    }
    StatusLine->setText(ReadOut());
    PlotArea()->update(before + MarkerRegion());
}

// The parts are joined with three spaces, in this order: position, hovered point, cursors,
// difference. A cursor's line name is added only while its index still lies within the record's
// lines.
QString TPlotForm::ReadOut() const {
    QStringList parts;
    if (!position_.isEmpty())
        parts << position_;
    if (hovered_) {
        const TPlotLine& line = doc_.Record.Lines[hovered_->Line];
        parts << FromStoredText(line.YName) + QStringLiteral(": ") +
                     Values(line.X[hovered_->Point], line.Y[hovered_->Point]);
    }
    for (std::size_t k = 0; k < cursors_.size(); ++k) {
        const TPlotCursor& c = cursors_[k];
        QString text = QStringLiteral("Cursor %1: ").arg(k + 1) + Values(c.X, c.Y);
        if (c.Line && *c.Line < doc_.Record.Lines.size())
            text +=
                QStringLiteral(" (") + FromStoredText(doc_.Record.Lines[*c.Line].YName) + QLatin1Char(')');
        parts << text;
    }
    // The difference is second minus first: cursors at X = 2 and X = 5 give dX = 3.
    if (cursors_.size() == 2)
        parts << QStringLiteral("dX = %1, dY = %2")
                     .arg(Number(cursors_[1].X - cursors_[0].X), Number(cursors_[1].Y - cursors_[0].Y));
    return parts.join(QStringLiteral("   "));
}

// UpdateReadOut runs first so hovered_ matches the click point. The cursor snaps to that data
// point and remembers its line; otherwise it takes the axis values under the mouse.
void TPlotForm::PlaceCursor(QPoint pos) {
    UpdateReadOut(pos);
    const QRegion before = MarkerRegion();
    // A third cursor starts a new measurement.
    if (cursors_.size() == 2)
        cursors_.clear();
    TPlotCursor c;
    if (hovered_) {
        const TPlotLine& line = doc_.Record.Lines[hovered_->Line];
        c.X = line.X[hovered_->Point];
        c.Y = line.Y[hovered_->Point];
        c.Line = hovered_->Line;
    } else {
        const TPlotLimits& v = zoom_.View();
        c.X = AxisValue(FractionX(pos.x()), v.XMin, v.XMax, xLog_);
        c.Y = AxisValue(FractionY(pos.y()), v.YMin, v.YMax, yLog_);
    }
    cursors_.push_back(c);
    StatusLine->setText(ReadOut());
    PlotArea()->update(before + MarkerRegion());
}

// Covers what PaintMarkers draws. The hover square starts 6 pixels up and left and is 13 pixels
// wide, so a radius-4 circle plus its pen and rounding fit inside. Each cursor adds 3-pixel strips
// across the plot for its two lines. It also adds a 16 by 18 box at x + 1, which holds the number
// drawn from x + 3 to x + 15.
QRegion TPlotForm::MarkerRegion() const {
    QRegion region;
    const TPlotRect& r = canvas_.Rect;
    if (hovered_) {
        const TPlotLine& line = doc_.Record.Lines[hovered_->Line];
        if (const auto p = PixelOf(line.X[hovered_->Point], line.Y[hovered_->Point]))
            region += QRect(p->toPoint() - QPoint(MarkerRadius + 2, MarkerRadius + 2),
                            QSize(2 * MarkerRadius + 5, 2 * MarkerRadius + 5));
    }
    for (const TPlotCursor& c : cursors_)
        if (const auto p = PixelOf(c.X, c.Y)) {
            const QPoint at = p->toPoint();
            region += QRect(at.x() - 1, r.Top, 3, r.Bottom - r.Top + 1);
            region += QRect(r.Left, at.y() - 1, r.Right - r.Left + 1, 3);
            region += QRect(at.x() + 1, r.Top, 16, 18); // the number
        }
    return region;
}

// Everything is clipped to the plot rectangle, whose corner points are both included. Cursors are
// drawn before the hover circle, so the circle stays on top.
void TPlotForm::PaintMarkers(QPainter& p) const {
    if (!hovered_ && cursors_.empty())
        return;
    const TPlotRect& r = canvas_.Rect;
    p.save();
    p.setClipRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)));
    p.setBrush(Qt::NoBrush);
    for (std::size_t k = 0; k < cursors_.size(); ++k)
        if (const auto at = PixelOf(cursors_[k].X, cursors_[k].Y)) {
            const QPoint c = at->toPoint();
            p.setPen(QPen(QColor(96, 96, 96), 1, Qt::DashLine));
            p.drawLine(c.x(), r.Top, c.x(), r.Bottom);
            p.drawLine(r.Left, c.y(), r.Right, c.y());
            p.setPen(Qt::black);
            p.drawText(QRect(c.x() + 3, r.Top + 1, 12, 16), Qt::AlignLeft | Qt::AlignTop,
                       QString::number(k + 1));
        }
    if (hovered_) {
        const TPlotLine& line = doc_.Record.Lines[hovered_->Line];
        if (const auto at = PixelOf(line.X[hovered_->Point], line.Y[hovered_->Point])) {
            p.setPen(QPen(Qt::black, 1));
            p.drawEllipse(at->toPoint(), MarkerRadius, MarkerRadius);
        }
    }
    p.restore();
}

} // namespace bramoli
