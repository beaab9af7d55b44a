// The plot setup dialog "Plot Setup": choose an output file of the engine, its X column and Y columns,
// the axis limits, ticks and formats, the rows and the line style, and make a new plot of them or add
// them to an open plot. The dialog is made once and reused; it works on the plot model only: a new plot
// is handed to MakePlotWindow, an overlay changes the target document and calls OverlayDone.
#pragma once

#include "axiscontrols.h"

#include "outputfile.h"
#include "plotmodel.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressDialog;
class QPushButton;
class QRadioButton;

namespace bramoli {

class TStylePicker;

class TPlotSetup : public QDialog, public TAxisFields {
    Q_OBJECT
public:
    enum class Mode { NewPlot, Overlay };
    enum class Axis { X, Y };

    explicit TPlotSetup(QWidget* parent = nullptr);
    ~TPlotSetup() override;

    /// New-plot mode, starting in the deck's directory. Call before exec().
    void StartNewPlot(const QString& deckPath);
    /// Overlay mode onto target, starting in the plot file's directory. target must outlive the dialog's
    /// use. Call before exec().
    void StartOverlay(const QString& plotFilePath, TPlotDocument& target);

    /// Receives the finished document of a new plot (caption and record with its lines).
    std::function<void(TPlotDocument&&)> MakePlotWindow;
    /// Called after an overlay has changed the target's record (the window repaints).
    std::function<void()> OverlayDone;

    Mode CurrentMode() const { return mode_; }
    /// The dialog's file name: the starting file until a file of the list is read, put back on closing.
    const QString& FileName() const { return fileName_; }
    /// The number of the last plot made (0 before the first).
    int32_t PlotCount() const { return plotCount_; }
    /// The column table of the file read last; empty after OK, Cancel or a failed read.
    const TColumnTable& Columns() const { return table_; }
    /// How files are read; the progress callback is set by the dialog itself.
    TOutputReadOptions ReadOptions;

    /// Runs when the dialog is shown: lists the files, reads the first one and sets up the mode.
    void FormActivate();
    /// Reads the file chosen in PlotFileList and fills the lists and the rows.
    void PlotFileListChange();
    void ListBoxXClick();
    void ListBoxYClick();
    /// Fills an axis's limits, digits and tick count: proposed in new-plot mode, the target's in overlay.
    void MinMax(Axis axis);
    void OKBtnClick();
    void CancelBtnClick();

    QComboBox* PlotFileList = nullptr;
    QListWidget* ListBoxX = nullptr;
    QListWidget* ListBoxY = nullptr;
    QLineEdit* FromRowV = nullptr;
    QLineEdit* ToRowV = nullptr;
    TStylePicker* SpinLine = nullptr;
    TStylePicker* SpinSymbol = nullptr;
    TStylePicker* SpinColor = nullptr;
    QCheckBox* SmoothingBox = nullptr;
    QCheckBox* LegendBox = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

public slots:
    /// Escape and the window's close button act as Cancel.
    void reject() override;
    /// Every way of closing puts the saved file name back.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FillFileList();
    void ReadPlt(const QString& path);
    void SetXList();
    void SetYList();
    void SetRows();
    /// Empties an axis's limits and sets its digits and tick count back to their first values.
    void ClearProposal(Axis axis);
    void SetAxisEnabled(bool enabled);
    void SetUpNewPlot();
    void SetUpOverlay();
    std::vector<int> SelectedYColumns() const;
    /// Reads the row range; false (with the dialog kept open) when it is refused.
    bool ReadRows(int32_t& from, int32_t& to);
    /// The lines for the selected Y columns, numbered from first on.
    std::vector<TPlotLine> MakeLines(int32_t firstNumber, int32_t from, int32_t to) const;
    bool OkNewPlot();
    bool OkOverlay();

    Mode mode_ = Mode::NewPlot;
    TPlotDocument* target_ = nullptr;
    QString fileName_;
    QString savedFileName_;
    /// The directory the file list was taken from; a listed file is read from there.
    QString listDir_;
    TColumnTable table_;
    int32_t plotCount_ = 0;
    QProgressDialog* progress_ = nullptr;
};

} // namespace bramoli
