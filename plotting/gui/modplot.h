// The modify plot dialog: changes a plot's axes, titles, grid lines and legend and the drawing settings
// of one of its lines, or deletes a line. It works on the plot model; the caller owns the window.
//
// Made for one use: construct it for the plot, exec() it, then redraw the window when it was accepted
// (OK with every limit accepted, or a line deleted). When ClosesPlot() is true the plot's only line was
// deleted: the caller releases the window without its close question (the plot itself is left as it
// was).
#pragma once

#include "axiscontrols.h"

#include "plotmodel.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace bramoli {

class TStylePicker;

class TModPlot : public QDialog, public TAxisFields {
    Q_OBJECT
public:
    TModPlot(TPlotDocument& plot, QWidget* parent = nullptr);

    /// Fills the controls from the plot; the last line becomes the current line. Runs on construction.
    void FormActivate();
    /// Shows the current line's style, symbol, colour, smoothing and (for lines whose row range may be
    /// edited) its row range.
    void SetPlotLineInfo();
    /// The line chosen in PlotLineBox becomes the current line.
    void PlotLineBoxClick();
    /// Stores the controls' values into the plot; closes when every limit was accepted.
    void OKBtnClick();
    /// Deletes the line chosen in PlotLineBox and closes.
    void DeleteClick();

    /// The current line, 1-based.
    int CurrentLine() const { return currentLine_; }
    /// The plot's only line was deleted: its window is to be released without asking.
    bool ClosesPlot() const { return closesPlot_; }
    /// A line was deleted (the plot changed even though OK was not pressed).
    bool LineDeleted() const { return lineDeleted_; }

    QComboBox* PlotLineBox = nullptr;
    QLineEdit* XAxisLabel = nullptr;
    QLineEdit* YAxisLabel = nullptr;
    QCheckBox* XGridlines = nullptr;
    QCheckBox* YGridLines = nullptr;
    TStylePicker* SpinLine = nullptr;
    TStylePicker* SpinSymbol = nullptr;
    TStylePicker* SpinColor = nullptr;
    QCheckBox* SmoothingBox = nullptr;
    QCheckBox* LegendBox = nullptr;
    QLabel* FromRowLabel = nullptr;
    QLabel* ToRowLabel = nullptr;
    QLineEdit* FromRowV = nullptr;
    QLineEdit* ToRowV = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* Delete = nullptr;

private:
    void FormCreate();
    QWidget* MakeAxisGroup(const QString& title, char axis);
    /// Each returns the first edit whose entry was refused, or null.
    QLineEdit* ReadLimits();
    QLineEdit* ReadTicks();
    /// Takes From Row and To Row into the line; returns the edit of a refused range, or null.
    QLineEdit* StoreRowRange(TPlotLine& line);

    TPlotDocument& plot_;
    int currentLine_ = 0;
    bool closesPlot_ = false;
    bool lineDeleted_ = false;
    /// The limit texts as FormActivate wrote them: an untouched limit keeps its exact stored value.
    QString shownMinX_, shownMaxX_, shownMinY_, shownMaxY_;
    /// The picker indexes and row range texts SetPlotLineInfo showed for the current line.
    int shownStyle_ = 0, shownSymbol_ = 0, shownColor_ = 0;
    QString shownFrom_, shownTo_;
};

} // namespace bramoli
