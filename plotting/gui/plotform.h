// The plot window (kind 4000): one plot document drawn by TPlotPainter in a scrollable window. The user
// moves and resizes the plot rectangle with the mouse; a double click asks for the modify dialog
// (ModifyRequested); the window saves and reopens itself as a plot file, prints itself on the print job
// and exports its picture or data.
//
// The drawing is kept in an image and drawn again only when the plot, its rectangle or the window's
// size change; dragging the rubber band paints the band over that image, so moving the rectangle of a
// plot with a million points stays fluid.
#pragma once

#include "documentwindow.h"
#include "plotpainter.h"
#include "plotpicture.h"
#include "printable.h"

#include <QImage>
#include <QPoint>
#include <QRegion>

#include <functional>
#include <optional>

class QScrollArea;

namespace bramoli {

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
    /// The rubber band while the rectangle is moved or resized.
    std::optional<TPlotRect> RubberBand() const;

signals:
    /// The user double-clicked the plot: the modify dialog should open for this window.
    void ModifyRequested();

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

    TPlotDocument doc_;
    TPlotCanvas canvas_;
    TPlotExtent extent_;
    int widestYLabel_ = 0;
    class TPlotView* view_ = nullptr;

    QImage picture_;
    QRect pictureRect_; ///< the part of the plot area the picture holds
    bool pictureValid_ = false;
    int drawings_ = 0;

    // Mouse state.
    bool moving_ = false;
    bool resizing_ = false;
    bool doubleClicked_ = false;
    QPoint lastMouse_;
    TPlotRect band_;
};

} // namespace bramoli
