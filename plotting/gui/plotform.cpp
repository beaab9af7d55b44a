/*
 * Implements the plot window: a scroll area holds a TPlotView, which shows a kept image of the
 * plot and passes its mouse, wheel and key events back to TPlotForm. TPlotForm draws the plot with
 * TPlotPainter into picture_ only after Invalidate or when a paint needs pixels the image lacks,
 * and keeps the drawn extent, which sets the scroll range and places copies, exports and
 * printouts. A left drag in Normal mode moves or resizes the plot rectangle as a rubber band
 * inverted over the image, and SetPlotRect applies the result on release. Record changes go
 * through RecordChanged, which resyncs file following, clears the line-order cache and restarts
 * the view only when limits or scales changed.
 */
#include "plotform.h"

#include "appstate.h"
#include "platform.h"
#include "plotexport.h"
#include "plotfile.h"
#include "plotfollow.h"
#include "printjob.h"
#include "qtconv.h"
#include "textio.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace bramoli {

namespace {

/// The client size of a new plot window.
constexpr QSize InitialSize(500, 340);
/// Room beyond the drawn extent that the scroll range gives.
constexpr int ScrollRoom = 50;
/// A resized rectangle keeps at least this width and height, so that the plot never turns inside out.
constexpr int MinPlotSide = 20;

// std::lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int RoundInt(double v) {
    return static_cast<int>(std::lround(v));
}

// A 20 by 20 square centred on the lower right corner: a corner at (300, 200) gives x 290 to 309
// and y 190 to 209, so the handle reaches 10 pixels outside the rectangle.
bool InHandle(const TPlotRect& r, QPoint p) {
    return QRect(r.Right - 10, r.Bottom - 10, 20, 20).contains(p);
}

// All four edges count as inside; a rectangle whose Left exceeds its Right contains no point.
bool InRect(const TPlotRect& r, QPoint p) {
    return p.x() >= r.Left && p.x() <= r.Right && p.y() >= r.Top && p.y() <= r.Bottom;
}

} // namespace

/// The surface the plot is drawn on: shows the kept picture, paints the rubber band over it and hands
/// the mouse to the window.
class TPlotView : public QWidget {
public:
    // No parent is passed because QScrollArea::setWidget reparents the view. Mouse tracking
    // delivers moves without a pressed button, so the cursor shape and the read-out follow the
    // hover.
    explicit TPlotView(TPlotForm& form) : QWidget(nullptr), form_(form) {
        setObjectName(QStringLiteral("PlotArea"));
        setMouseTracking(true);
        // Qt skips clearing the background, because paintEvent covers the exposed rectangle with
        // the kept picture.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(QStringLiteral("Plot"));
        setAccessibleDescription(QStringLiteral("Arrow keys pan the view, Ctrl+arrow keys move the plot, "
                                                "Ctrl+Shift+arrow keys resize it, Enter modifies it"));
    }

protected:
    // EnsurePicture first makes the picture hold the exposed rectangle. The source is that
    // rectangle moved by the picture's origin: a picture kept from y 300 and an exposure at y 350
    // read from y 50. Markers, then any band, go on top.
    void paintEvent(QPaintEvent* event) override {
        const QRect r = event->rect();
        form_.EnsurePicture(r);
        QPainter p(this);
        p.drawImage(r.topLeft(), form_.picture_, r.translated(-form_.pictureRect_.topLeft()));
        form_.PaintMarkers(p);
        for (const auto band : {form_.RubberBand(), form_.ZoomBand()})
            if (band) {
                // Inverting, as the band was always drawn: it shows on any colour of the plot.
                p.setCompositionMode(QPainter::RasterOp_NotDestination);
                p.setPen(QPen(Qt::black, 1));
                p.setBrush(Qt::NoBrush);
                p.drawRect(
                    QRect(QPoint(band->Left, band->Top), QPoint(band->Right, band->Bottom)).normalized());
            }
    }
    // Only a repaint: the picture stays valid and is redrawn only if the newly exposed part lies
    // outside the kept rectangle.
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        update();
    }
    void mousePressEvent(QMouseEvent* event) override {
        form_.MousePress(event->position().toPoint(), event->button(), event->modifiers());
    }
    void mouseMoveEvent(QMouseEvent* event) override { form_.MouseMove(event->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        form_.MouseRelease(event->position().toPoint(), event->button());
    }
    void leaveEvent(QEvent* event) override {
        // (-1, -1) lies outside the plot area and is the value hoverPos_ starts with.
        form_.UpdateReadOut(QPoint(-1, -1));
        QWidget::leaveEvent(event);
    }
    void wheelEvent(QWheelEvent* event) override {
        // Some platforms turn a vertical turn with Shift into a horizontal one.
        const QPoint angle = event->angleDelta();
        // The vertical delta is used when there is one, else the horizontal.
        const int delta = angle.y() != 0 ? angle.y() : angle.x();
        // When Wheel declines, the event goes on to the base class and so to the scroll area.
        if (form_.Wheel(event->position().toPoint(), delta, event->modifiers()))
            event->accept();
        else
            QWidget::wheelEvent(event); // the scroll box scrolls
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Enter and Ctrl with the arrows work the plot rectangle, the other keys the view.
        if (!form_.FormKeyDown(event->key(), event->modifiers()) &&
            !form_.Key(event->key(), event->modifiers()))
            QWidget::keyPressEvent(event);
    }
    // Only the left button's double click asks for the modify dialog.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            form_.FormDblClick();
    }

private:
    TPlotForm& form_;
};

// The scroll box sits above the status line. widgetResizable stretches the view to at least the
// viewport, and EnsurePicture's minimum size makes it larger. The focus proxy sends keyboard focus
// given to the window to the view, and follow_'s DataChanged redraws the plot.
TPlotForm::TPlotForm(QWidget* parent) : TDocumentWindow(kindPlot, parent) {
    setWindowTitle(QString());
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setWidgetResizable(true);
    view_ = new TPlotView(*this);
    ScrollBox->setWidget(view_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox);
    StatusLine = new QLabel(this);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusLine->setContentsMargins(4, 1, 4, 1);
    StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(StatusLine);
    setFocusProxy(view_);
    resize(InitialSize);
    follow_ = new TPlotFollow(doc_, this);
    connect(follow_, &TPlotFollow::DataChanged, this, &TPlotForm::Invalidate);
}

TPlotForm::~TPlotForm() = default;

QSize TPlotForm::sizeHint() const {
    return InitialSize;
}

QWidget* TPlotForm::PlotArea() const {
    return view_;
}

// RestartView runs unconditionally here, so a new document always drops the old zoom history and
// cursors, even when its limits equal the old ones.
void TPlotForm::SetDocument(TPlotDocument doc) {
    doc_ = std::move(doc);
    setWindowTitle(FromStd(doc_.Caption));
    RestartView();
    RecordChanged();
}

// The record's scales are stored so RecordChanged can tell whether they changed.
void TPlotForm::RestartView() {
    const TPlotRecord& r = doc_.Record;
    xLog_ = r.XLog;
    yLog_ = r.YLog;
    zoom_.Restart(LimitsOf(r), xLog_, yLog_);
    cursors_.clear();
    emit MenuUpdateNeeded();
}

void TPlotForm::RecordChanged() {
    // Lines may have come or gone: their files are followed anew.
    follow_->LimitsSet();
    follow_->Sync();
    // Values may have changed in place.
    orders_.Clear();
    // New limits or scales (the modify dialog) start the view again from them; other changes keep it.
    const TPlotRecord& r = doc_.Record;
    // Any difference in the limits or in either log flag restarts the view; otherwise zoom and
    // cursors survive the change.
    if (!(LimitsOf(r) == zoom_.Saved()) || r.XLog != xLog_ || r.YLog != yLog_)
        RestartView();
    // The hovered point was found in the record as it was before the change.
    hovered_.reset();
    Invalidate();
    StatusLine->setText(ReadOut());
}

void TPlotForm::SetCaption(const QString& caption) {
    doc_.Caption = ToStd(caption);
    setWindowTitle(caption);
}

void TPlotForm::SetPlotRect(const TPlotRect& rect) {
    canvas_.Rect = rect;
    Invalidate();
}

// canvas_.View is set only while zoomed, otherwise it is empty. Orders points at a member, so it
// lives as long as the window. The update() schedules the paint that redraws.
void TPlotForm::Invalidate() {
    canvas_.View = zoom_.Zoomed() ? std::optional<TPlotLimits>(zoom_.View()) : std::nullopt;
    canvas_.Orders = &orders_;
    pictureValid_ = false;
    view_->update();
}

// An empty needed rectangle accepts any valid picture; copy, export and print pass one because
// they only need a current extent_. Example: visible part (0,300) 600x400 and needed (0,350)
// 200x100 unite to the visible part, the rectangle then drawn.
void TPlotForm::EnsurePicture(const QRect& needed) {
    if (pictureValid_ && (needed.isEmpty() || pictureRect_.contains(needed)))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Only the part of the plot area that can be seen is kept (scrolling draws the part that comes
    // into view), so a rectangle dragged far away makes the scroll range larger but not the picture.
    QRect area = view_->visibleRegion().boundingRect();
    // A view with no visible part (hidden window) gets its whole area drawn.
    if (area.isEmpty())
        area = QRect(QPoint(0, 0), view_->size());
    area = area.united(needed).intersected(QRect(QPoint(0, 0), view_->size()));
    // A zero-sized view still gets a 1x1 image, so picture_ never stays null.
    if (area.isEmpty())
        area = QRect(0, 0, 1, 1);
    const qreal ratio = view_->devicePixelRatioF();
    // The image is sized in device pixels: 600x400 at ratio 2 becomes 1200x800.
    picture_ = QImage(area.size() * ratio, QImage::Format_RGB32);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::white);
    {
        QPainter p(&picture_);
        // Plot coordinates are shifted so the area's top left lands at the image origin.
        p.translate(-area.topLeft());
        // Scale and Printing are set on every drawing, so the screen draws at scale 1 whatever
        // else set them.
        canvas_.Scale = 1.0;
        canvas_.Printing = false;
        TPlotPainter painter(p, doc_.Record, canvas_);
        painter.DisplayPlot();
        extent_ = painter.Extent();
        widestYLabel_ = painter.WidestYLabel();
    }
    ++drawings_;
    pictureRect_ = area;
    pictureValid_ = true;
    // The scroll range: the drawn extent's right and bottom plus 50 pixels.
    view_->setMinimumSize(std::clamp(extent_.Right + ScrollRoom, 1, TAxisMap::Limit),
                          std::clamp(extent_.Bottom + ScrollRoom, 1, TAxisMap::Limit));
    // Pairs with the wait cursor set above; the early return comes before that, so the two always
    // match.
    QApplication::restoreOverrideCursor();
}

QImage TPlotForm::Picture() {
    EnsurePicture(QRect(QPoint(0, 0), view_->size()));
    return picture_;
}

// The file is read into a local document, so a failed read leaves the window's document, caption
// and file name unchanged. The choice made in the no-memory warning is not used.
bool TPlotForm::Open(const QString& path) {
    TPlotDocument doc;
    const PlotFileStatus status = ReadPlotFile(ToStd(path), doc);
    if (!status.Ok()) {
        if (status.Error == PlotFileError::NoMemory)
            ShowMsg(QString::fromLatin1(PlotNoMemoryMessage), MsgKind::WarningOkCancel, true);
        else
            ShowMsg(FromStd(status.Message), MsgKind::Error, true);
        return false;
    }
    SetDocument(std::move(doc));
    SetFileName(path);
    return true;
}

bool TPlotForm::Save(const QString& path) {
    // Limits that follow the data are a view: the file keeps the limits as set.
    const PlotFileStatus status = follow_->WithSetLimits([&] { return WritePlotFile(ToStd(path), doc_); });
    if (!status.Ok()) {
        ShowMsg(FromStd(status.Message), MsgKind::Error, true);
        return false;
    }
    SetFileName(path);
    return true;
}

// Without a file name this returns false and asks nothing.
bool TPlotForm::Save() {
    return !FileName().isEmpty() && Save(FileName());
}

// The caption is set before writing because it is saved in the file; a failed write restores the
// old one.
bool TPlotForm::SaveAs(const QString& name) {
    const QString caption = windowTitle();
    SetCaption(name);
    if (Save(name))
        return true;
    SetCaption(caption);
    return false;
}

bool TPlotForm::FormCloseQuery() {
    const QString name = FileName().isEmpty() ? QStringLiteral("This plot") : FileName();
    // The lambda is the save action handed to AskSaveChanges; it saves under the file name when
    // there is one.
    return AskSaveChanges(name, [this] {
        if (!FileName().isEmpty())
            return Save(FileName());
        // The main window's Save as when there is one, else a plot file name asked for here.
        return AppState().SaveAsHandler ? AppState().SaveAsHandler(*this) : SaveWithDialog();
    });
}

// The suggested name is "*" plus the plot extension, and DefaultExt is that extension without its
// first character. A cancelled dialog returns false.
bool TPlotForm::SaveWithDialog() {
    FileDialogRequest request;
    request.Title = QStringLiteral("Saving window ") + windowTitle();
    const QString ext = FromStd(DefaultExtensionOf(kindPlot));
    request.Filter = FromStd(SaveFilterOf(kindPlot));
    request.FileName = QStringLiteral("*") + ext;
    request.DefaultExt = ext.mid(1);
    const auto chosen = ThePlatform().SaveFileDialog(request);
    return chosen && SaveAs(chosen->FileName);
}

void TPlotForm::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

TWindowCapabilities TPlotForm::Capabilities() const {
    TWindowCapabilities c;
    c.Save = c.SaveAs = c.Print = c.Copy = true;
    c.SaveAsName = TSaveAsName::PlotFileName;
    c.DefaultExt = DefaultExtensionOf(kindPlot);
    c.ModifyPlot = c.OverlayPlot = true;
    c.Export = true;
    return c;
}

void TPlotForm::FormActivate() {
    SetKind(kindPlot);
}

// EnsurePicture only makes extent_ current; PlotPicture makes the clipboard image itself from
// record, canvas and extent.
void TPlotForm::EditCopy() {
    EnsurePicture(QRect());
    QApplication::clipboard()->setImage(PlotPicture(doc_.Record, canvas_, extent_, 1));
}

void TPlotForm::Export() {
    FileDialogRequest request;
    request.Title = QStringLiteral("Export plot ") + windowTitle();
    request.Filter = PlotExportFilter();
    // PNG is preselected, and the suggested name is the plot file's base name with the PNG
    // extension.
    request.FilterIndex = static_cast<int>(TPlotExportFormat::Png);
    if (!FileName().isEmpty())
        request.FileName =
            QFileInfo(FileName()).completeBaseName() + PlotExportExtension(TPlotExportFormat::Png);
    request.InitialDir = FileName().isEmpty() ? QString() : QFileInfo(FileName()).absolutePath();
    const auto chosen = ThePlatform().SaveFileDialog(request);
    if (!chosen)
        return;
    const auto format = PlotExportFormatFor(chosen->FileName, chosen->FilterIndex);
    // A file name and filter that give no format end the export silently.
    if (!format)
        return;
    QString path = chosen->FileName;
    // A name without a suffix gets the chosen format's extension, so "out" becomes "out" plus that
    // extension.
    if (QFileInfo(path).suffix().isEmpty())
        path += PlotExportExtension(*format);
    ExportTo(path, *format);
}

bool TPlotForm::ExportTo(const QString& path, TPlotExportFormat format) {
    std::string error;
    bool ok = false;
    // CSV writes the record's values and needs no drawing; the picture formats need a current
    // extent_.
    if (format == TPlotExportFormat::Csv) {
        ok = WritePlotDataCsv(ToStd(path), doc_.Record, error);
    } else {
        EnsurePicture(QRect());
        const QByteArray bytes = PlotPictureBytes(format, doc_.Record, canvas_, extent_, windowTitle());
        if (bytes.isEmpty())
            error = "The picture for " + ToStd(path) + " could not be made.";
        else
            ok = WriteFileAtomically(ToStd(path), bytes.toStdString(), error);
    }
    if (!ok)
        ShowMsg(FromStd(error), MsgKind::Error, true);
    return ok;
}

// The window's whole size, status line included, is the reference; each side is at least 1 to
// avoid dividing by zero. Landscape 1100x850 with a 500x340 window: a = 100, min(750/340 ≈ 2.21,
// 1000/500 = 2.0) = 2.0. Portrait 850x1100: (850 - 100) / 500 = 1.5.
double TPlotForm::PrintScale(const TPrintJob& job) const {
    const int clientWidth = std::max(1, width());
    const int clientHeight = std::max(1, height());
    const int pageWidth = job.PageWidth();
    const int pageHeight = job.PageHeight();
    if (pageWidth > pageHeight) {
        const int a = pageWidth / 11;
        return std::min(static_cast<double>(pageHeight - a) / clientHeight,
                        static_cast<double>(pageWidth - a) / clientWidth);
    }
    return static_cast<double>(pageWidth - pageHeight / 11) / clientWidth;
}

int TPlotForm::PrintHeight(const TPrintJob& job) const {
    // Example: a rectangle 200 high at scale 1.5 needs (200 + 100) x 1.5 = 450.
    return RoundInt((canvas_.Rect.Bottom - canvas_.Rect.Top + 100) * PrintScale(job));
}

TPlotRect TPlotForm::PrintRect(const TPrintJob& job, double scale) const {
    const TPlotRect& r = canvas_.Rect;
    // The shift centres the scaled extent between the margins: page 850, PrintLeft 50, extent 600
    // wide at scale 1 gives (850 - 100 - 600) / 2 = 75, so the extent's left edge prints at 100 +
    // 75 = 175.
    const int shift =
        (job.PageWidth() - 2 * job.PrintLeft - RoundInt((extent_.Right - extent_.Left) * scale)) / 2;
    auto x = [&](int v) {
        return static_cast<int>(std::trunc((v - extent_.Left) * scale)) + 2 * job.PrintLeft + shift;
    };
    // The plot goes below the print line rather than at the page's top margin, so that it never covers
    // what was printed above it on the same page.
    auto y = [&](int v) {
        // std::trunc cuts toward zero; the plot starts 20 scaled pixels below the job's current
        // line.
        return static_cast<int>(std::trunc((v - extent_.Top) * scale)) + job.PrintY + RoundInt(20 * scale);
    };
    return TPlotRect{x(r.Left), y(r.Top), x(r.Right), y(r.Bottom)};
}

// Order matters: the caption is centred using the rectangle computed at the current line; after
// NewLine the rectangle is computed again for the moved PrintY, so the plot lands below the
// caption.
void TPlotForm::PrintOn(TPrintJob& job) {
    QPainter* p = job.Canvas();
    if (!p)
        return;
    // The extent of the screen drawing places the plot on the page.
    EnsurePicture(QRect());
    const double scale = PrintScale(job);
    const TPlotRect onPage = PrintRect(job, scale);

    // The save and restore keep the caption's font and pen off the painter the plot then uses.
    p->save();
    const QFont font = PlotFont(canvas_.Fonts[0], scale);
    p->setFont(font);
    p->setPen(PlotColor(canvas_.Fonts[0].Color));
    const QFontMetrics metrics(font, p->device());
    const QString caption = windowTitle();
    // Centred on the rectangle's middle: a middle of 400 and a caption 120 wide start at 340.
    const int left = (onPage.Left + onPage.Right) / 2 - metrics.horizontalAdvance(caption) / 2;
    p->drawText(left, job.PrintY + metrics.ascent(), caption);
    p->restore();
    job.NewLine(job.PrintLineHeight);

    // A copy, so the printing scale and rectangle never reach the screen canvas.
    TPlotCanvas printing = canvas_;
    printing.Printing = true;
    printing.Scale = scale;
    printing.Rect = PrintRect(job, scale);
    p->save();
    TPlotPainter painter(*p, doc_.Record, printing);
    painter.DisplayPlot();
    p->restore();
}

void TPlotForm::FormMouseDown(QPoint pos) {
    MousePress(pos, Qt::LeftButton, {});
}

void TPlotForm::FormMouseMove(QPoint pos) {
    MouseMove(pos);
}

void TPlotForm::FormMouseUp(QPoint pos) {
    MouseRelease(pos, Qt::LeftButton);
}

// Any button but the left, a mode other than Normal, or Shift starts a view drag, but only inside
// the rectangle. The handle is tested before the rectangle because it covers the inside corner
// too, and it also reaches 10 pixels beyond.
void TPlotForm::MousePress(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers keys) {
    // The press that belongs to a double click does nothing.
    if (button == Qt::LeftButton && doubleClicked_) {
        doubleClicked_ = false;
        return;
    }
    if (moving_ || resizing_ || zooming_ || panning_)
        return;
    const TPlotRect& r = canvas_.Rect;
    zoom_.EndMerge();
    if (button != Qt::LeftButton || mode_ != TPlotMouseMode::Normal || keys.testFlag(Qt::ShiftModifier)) {
        if (InRect(r, pos))
            StartViewDrag(pos, button, keys);
        return;
    }
    if (InHandle(r, pos))
        resizing_ = true;
    else if (InRect(r, pos))
        moving_ = true;
    else
        return;
    // The band starts as the rectangle itself and is drawn over the picture by paintEvent.
    band_ = r;
    lastMouse_ = pos;
    view_->update(BandOutline(band_));
    UpdateCursor(pos);
}

void TPlotForm::MouseMove(QPoint pos) {
    if (zooming_ || panning_) {
        DragView(pos);
        return;
    }
    if (!moving_ && !resizing_) {
        UpdateCursor(pos);
        UpdateReadOut(pos);
        return;
    }
    // The old outline is taken before the band changes, so its pixels are repainted and the
    // inverted line disappears.
    const QRegion before = BandOutline(band_);
    if (moving_) {
        const QPoint d = pos - lastMouse_;
        band_.Left += d.x();
        band_.Right += d.x();
        band_.Top += d.y();
        band_.Bottom += d.y();
    } else {
        band_.Right = pos.x();
        band_.Bottom = pos.y();
    }
    lastMouse_ = pos;
    // Only the band's old and new outlines are painted again, over the kept picture.
    view_->update(before + BandOutline(band_));
}

void TPlotForm::MouseRelease(QPoint pos, Qt::MouseButton button) {
    if (zooming_ || panning_) {
        EndViewDrag(pos, button);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    doubleClicked_ = false;
    if (!moving_ && !resizing_)
        return;
    TPlotRect r = canvas_.Rect;
    if (moving_) {
        r = band_;
    } else {
        // The smallest size is kept: Left 100 and a release at x 110 give Right 120. A moved band
        // is taken as it is.
        r.Right = std::max(pos.x(), r.Left + MinPlotSide);
        r.Bottom = std::max(pos.y(), r.Top + MinPlotSide);
    }
    moving_ = resizing_ = false;
    // Erases the band; moving_ and resizing_ are already false, so the repaint draws no band.
    view_->update(BandOutline(band_));
    // A click that moved nothing leaves the drawing as it is.
    if (!(r == canvas_.Rect))
        SetPlotRect(r);
    UpdateCursor(pos);
}

void TPlotForm::FormDblClick() {
    // A band started by the double click's own press is dropped, so that nothing follows the mouse
    // while the modify dialog is open.
    if (moving_ || resizing_) {
        moving_ = resizing_ = false;
        view_->update(BandOutline(band_));
    }
    CancelViewDrag();
    // Makes the next left press do nothing; a left release also clears it.
    doubleClicked_ = true;
    emit ModifyRequested();
}

bool TPlotForm::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Only Shift, Ctrl and Alt count, so Enter on the keypad, which also carries the keypad flag,
    // counts as plain Enter.
    const Qt::KeyboardModifiers mods =
        modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        emit ModifyRequested();
        return true;
    }
    int dx = 0, dy = 0;
    switch (key) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        return false;
    }
    // Plain arrows pan the view and Alt with them goes through its history: the rectangle takes Ctrl.
    if (!(mods & Qt::ControlModifier) || (mods & Qt::AltModifier))
        return false;
    // Each press moves by one pixel. Ctrl+Shift+Left with Left 100 and Right 120 gives max(119,
    // 120) = 120: nothing changes, yet the key counts as taken.
    TPlotRect r = canvas_.Rect;
    if (mods & Qt::ShiftModifier) {
        r.Right = std::max(r.Right + dx, r.Left + MinPlotSide);
        r.Bottom = std::max(r.Bottom + dy, r.Top + MinPlotSide);
    } else {
        r.Left += dx;
        r.Right += dx;
        r.Top += dy;
        r.Bottom += dy;
    }
    if (!(r == canvas_.Rect))
        SetPlotRect(r);
    return true;
}

bool TPlotForm::InPlotRect(QPoint pos) const {
    return InRect(canvas_.Rect, pos);
}

std::optional<TPlotRect> TPlotForm::RubberBand() const {
    if (!moving_ && !resizing_)
        return std::nullopt;
    return band_;
}

QRegion TPlotForm::BandOutline(const TPlotRect& r) const {
    const QRect rect = QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)).normalized();
    // A ring from one pixel outside to two inside the edge: a band spanning x 100 to 300 covers 99
    // to 101 and 299 to 301, enough for the one-pixel inverted line.
    return QRegion(rect.adjusted(-1, -1, 1, 1)).subtracted(QRegion(rect.adjusted(2, 2, -2, -2)));
}

// The first matching case wins: an active view drag, then a view mode over the rectangle, then a
// rubber band drag, then the handle, then the rectangle.
void TPlotForm::UpdateCursor(QPoint pos) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (zooming_)
        shape = Qt::CrossCursor;
    else if (panning_)
        shape = Qt::ClosedHandCursor;
    else if (mode_ != TPlotMouseMode::Normal && InRect(canvas_.Rect, pos))
        shape = mode_ == TPlotMouseMode::Zoom ? Qt::CrossCursor : Qt::OpenHandCursor;
    else if (moving_)
        shape = Qt::DragMoveCursor;
    else if (resizing_)
        shape = Qt::SizeFDiagCursor;
    else if (InHandle(canvas_.Rect, pos))
        shape = Qt::SizeAllCursor;
    else if (InRect(canvas_.Rect, pos))
        shape = Qt::CrossCursor;
    view_->setCursor(shape);
}

} // namespace bramoli
