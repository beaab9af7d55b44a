// The plot window (kind 4000): one plot document drawn by TPlotPainter in a scrollable window. The user
// moves and resizes the plot rectangle with the mouse or the arrow keys; a double click asks for the modify
// dialog (ModifyRequested); the window saves and reopens itself as a plot file, prints itself on the print
// job and exports its picture or data.
//
// The drawing is kept in an image and drawn again only when the plot, its rectangle, its view or the
// window's size change; dragging the rubber band paints the band over that image, so moving the rectangle
// of a plot with a million points stays fluid.
//
// The window shows a view of the plot that the user zooms and pans (a band dragged with Shift or in zoom
// mode, the wheel, the middle button or pan mode, the keys) without changing the document, until Apply
// View to Limits writes the view into the record. Its status line reads out the cursor's position, the
// nearest plotted point and the distance between two placed cursors. plotform_explore.cpp holds this.
#pragma once

#include "documentwindow.h"
#include "plotpainter.h"
#include "plotpicture.h"
#include "plotzoom.h"
#include "printable.h"

#include <QImage>
#include <QPoint>
#include <QRegion>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;

namespace bramoli {

class TPlotFollow;

/// What a left-button drag inside the plot rectangle does: move or resize it (Normal), zoom to a band,
/// or pan the view.
enum class TPlotMouseMode { Normal, Zoom, Pan };

/// A placed cursor: a position in axis units, and the line whose point it was placed on (if any).
struct TPlotCursor {
    Real X = 0;
    Real Y = 0;
    std::optional<std::size_t> Line;
};

class TPlotForm : public TDocumentWindow, public TPrintable {
    Q_OBJECT
public:
    /// FormCreate: kind 4000, help context 0, client size 500 x 340, the default plot rectangle, an empty
    /// plot record, no file name, scale 1.0.
    explicit TPlotForm(QWidget* parent = nullptr);
    ~TPlotForm() override;
    QSize sizeHint() const override;

    /// The plot shown: caption and record.
    const TPlotDocument& Document() const { return doc_; }
    /// The plot for a dialog that changes its record; call RecordChanged() afterwards.
    TPlotDocument& Document() { return doc_; }
    /// The record for a dialog that changes it; call RecordChanged() afterwards.
    TPlotRecord& Record() { return doc_.Record; }
    /// Replaces the plot shown; the window caption becomes the document's caption.
    void SetDocument(TPlotDocument doc);
    /// Draws the plot again after its record changed.
    void RecordChanged();
    /// The window caption, kept as the document's caption (it is saved with the plot).
    void SetCaption(const QString& caption);

    /// Reads a plot file: caption, record, lines and values; the file name becomes path. An unreadable
    /// or damaged file is reported with its name and leaves the window as it was (false).
    bool Open(const QString& path);
    /// Writes the plot file and makes path the file name. A write error is reported with the file's name
    /// and the reason; the old file is then untouched (false).
    bool Save(const QString& path);
    /// Save under the file name.
    bool Save() override;
    /// Save as: caption := name, then Save(name); on failure the caption stays as it was.
    bool SaveAs(const QString& name) override;

    /// The close question, always asked: "This plot" or the file name + " has been changed.  Save it?"
    /// with Yes, No and Cancel. True when the window may close (No, or Yes and saved).
    bool FormCloseQuery();
    bool QuerySave() override { return FormCloseQuery(); }

    /// Save, Save as (proposing the deck's plot file), Print, Copy, Modify Plot, Overlay Plot, Export.
    TWindowCapabilities Capabilities() const override;
    /// kind := 4000.
    void FormActivate() override;
    /// Puts the picture on the clipboard.
    void EditCopy() override;
    /// Asks for a file through the platform's save dialog, whose filter picks the format, and writes
    /// the picture (PNG, SVG, PDF) or the plotted values (CSV) there.
    void Export() override;
    /// Writes the export file; a failure is reported with the file's name and the reason (false).
    bool ExportTo(const QString& path, TPlotExportFormat format);

    /// The window state the drawing reads (plot rectangle, scale, fonts, colours).
    const TPlotCanvas& Canvas() const { return canvas_; }
    TPlotRect PlotRect() const { return canvas_.Rect; }
    void SetPlotRect(const TPlotRect& rect);
    /// The drawn extent of the last screen drawing (scroll range and print placement).
    TPlotExtent Extent() const { return extent_; }
    /// The widest Y tick label of the last drawing.
    int WidestYLabel() const { return widestYLabel_; }
    /// The widget the plot is drawn on and that takes the mouse (inside the scroll box).
    QWidget* PlotArea() const;
    QScrollArea* ScrollBox = nullptr;
    /// The picture of the whole plot area as the window shows it, drawn now if it has to be.
    QImage Picture();
    /// How many times the whole plot was drawn on the screen since the window was made.
    int ScreenDrawings() const { return drawings_; }
    /// The following of the lines' output files while an engine writes them, and "follow data".
    TPlotFollow& Follow() const { return *follow_; }

    /// The print scale for the job's page (see PrintOn).
    double PrintScale(const TPrintJob& job) const;
    /// round((bottom - top + 100) x print scale): the height the plot needs on paper.
    int PrintHeight(const TPrintJob& job) const override;
    /// Prints the caption centred over the rectangle at the job's line in font setting 1, advances a line,
    /// and draws the plot at the print scale below it, centred on the page.
    void PrintOn(TPrintJob& job) override;
    /// The plot rectangle on the page for a print scale and the job's margins and line.
    TPlotRect PrintRect(const TPrintJob& job, double scale) const;

    // The mouse, in plot coordinates (those of PlotArea()).
    void FormMouseDown(QPoint pos);
    void FormMouseMove(QPoint pos);
    void FormMouseUp(QPoint pos);
    void FormDblClick();
    /// The keys on the plot: arrows move the plot rectangle by a pixel (with Ctrl by ten), with Shift
    /// they move its lower right corner (resizing it, never below the smallest size); Enter asks for
    /// the modify dialog as a double click does. True when the key was taken.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    /// The rubber band while the rectangle is moved or resized.
    std::optional<TPlotRect> RubberBand() const;

    // Exploring the plot (plotform_explore.cpp).
    /// The mouse with its button and keys; the plain left-button calls above are the Normal mode's.
    void MousePress(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers keys);
    void MouseMove(QPoint pos);
    void MouseRelease(QPoint pos, Qt::MouseButton button);
    /// A wheel turn of delta eighths of a degree at pos; false when it is not the view's (outside the
    /// plot rectangle: the window scrolls).
    bool Wheel(QPoint pos, int delta, Qt::KeyboardModifiers keys);
    /// A key pressed in the plot area; false when the view takes no such key.
    bool Key(int key, Qt::KeyboardModifiers keys);

    TPlotMouseMode MouseMode() const { return mode_; }
    void SetMouseMode(TPlotMouseMode mode);
    /// The limits shown: the record's, or a zoomed view's.
    const TPlotLimits& View() const { return zoom_.View(); }
    bool Zoomed() const { return zoom_.Zoomed(); }
    bool CanZoomBack() const { return zoom_.CanBack(); }
    bool CanZoomForward() const { return zoom_.CanForward(); }
    void ZoomBack();
    void ZoomForward();
    /// Back to the record's limits.
    void ResetZoom();
    /// Zooms by factor (below 1 in) around the middle of the view.
    void ZoomCentre(double factor);
    /// Moves the view by a part of its size (0.1: a tenth to the right or up).
    void PanBy(double dx, double dy);
    /// Writes the view into the record's limits (with the decimals its tick labels showed); the saved
    /// plot then keeps it.
    void ApplyViewToLimits();
    /// Shows the X range of a linked window; does not announce ViewChanged.
    void ShowX(Real min, Real max);
    /// The zoom band while it is dragged.
    std::optional<TPlotRect> ZoomBand() const;
    /// The status line and what it says.
    QLabel* StatusLine = nullptr;
    QString ReadOut() const;
    const std::vector<TPlotCursor>& Cursors() const { return cursors_; }
    /// The point the mouse is near, if any.
    std::optional<TPlotPointRef> Hovered() const { return hovered_; }

signals:
    /// The user double-clicked the plot: the modify dialog should open for this window.
    void ModifyRequested();
    /// The user changed the view (zoom, pan, back, forward, reset): linked windows follow it.
    void ViewChanged();
    /// The mouse mode or what the view commands can do changed.
    void MenuUpdateNeeded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class TPlotView;
    /// Draws the plot into the kept picture when it is out of date or does not hold the needed part of
    /// the plot area.
    void EnsurePicture(const QRect& needed);
    /// The plot must be drawn again at the next paint.
    void Invalidate();
    bool SaveWithDialog();
    void UpdateCursor(QPoint pos);
    /// The pixels the band's outline covers.
    QRegion BandOutline(const TPlotRect& r) const;
    /// The view starts again from the record's limits, without history or cursors.
    void RestartView();
    /// Whether a pixel lies in the plot rectangle (edges included).
    bool InPlotRect(QPoint pos) const;
    void StartViewDrag(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers keys);
    void DragView(QPoint pos);
    void EndViewDrag(QPoint pos, Qt::MouseButton button);
    /// Drops a zoom band or a pan being dragged.
    void CancelViewDrag();
    /// A view change made by the user: drawn again and announced.
    void ViewWasChanged(bool changed);
    /// Where a pixel lies along the view's axes (0 at the minimum, 1 at the maximum).
    double FractionX(double x) const;
    double FractionY(double y) const;
    /// The pixel of a value in the view; none when the axis cannot place it.
    std::optional<QPointF> PixelOf(Real x, Real y) const;
    void UpdateReadOut(QPoint pos);
    /// The pixels the hover marker and the placed cursors cover.
    QRegion MarkerRegion() const;
    void PaintMarkers(class QPainter& p) const;
    void PlaceCursor(QPoint pos);
    /// Which lines are in order, for the nearest-point search.
    std::vector<bool> LinesInOrder();

    TPlotDocument doc_;
    TPlotCanvas canvas_;
    TPlotExtent extent_;
    int widestYLabel_ = 0;
    class TPlotView* view_ = nullptr;

    QImage picture_;
    QRect pictureRect_; ///< the part of the plot area the picture holds
    bool pictureValid_ = false;
    int drawings_ = 0;
    TPlotFollow* follow_ = nullptr;

    // Mouse state.
    bool moving_ = false;
    bool resizing_ = false;
    bool zooming_ = false;
    bool panning_ = false;
    bool doubleClicked_ = false;
    QPoint lastMouse_;
    TPlotRect band_;

    // The view.
    TPlotZoom zoom_;
    TPlotMouseMode mode_ = TPlotMouseMode::Normal;
    TLineOrderCache orders_;
    bool xLog_ = false;
    bool yLog_ = false;
    QPoint zoomStart_;
    QPoint hoverPos_{-1, -1}; ///< where the mouse was last seen over the plot area
    QString position_;        ///< the read-out of the mouse position
    std::optional<TPlotPointRef> hovered_;
    std::vector<TPlotCursor> cursors_;
};

} // namespace bramoli
