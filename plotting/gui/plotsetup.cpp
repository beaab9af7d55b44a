/*
 * Reads a plot output file into a table and turns the chosen columns and rows into plot lines,
 * either for a new plot window or appended to an existing plot. StartNewPlot or StartOverlay is
 * called before the dialog is shown. Showing runs FormActivate, which lists the plot files of the
 * given file's directory, reads the first one, fills the X and Y column lists and proposes limits,
 * ticks and label digits for each axis. A change of file or column reruns the proposal through
 * MinMax; in overlay mode the proposal comes from the target's record and the axis fields are
 * disabled. OK checks the fields and builds one line per selected Y column, then hands a new plot
 * to MakePlotWindow or calls OverlayDone; done() restores the file name and drops the target.
 */
#include "plotsetup.h"

#include "axiscontrols.h"
#include "lib1.h"
#include "numericedit.h"
#include "platform.h"
#include "qtconv.h"
#include "scale.h"
#include "stylepicker.h"
#include "widgetnames.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <new>

namespace bramoli {

namespace {

// Keeps at most n characters; shorter strings come back unchanged.
std::string Cut(std::string s, std::size_t n) {
    if (s.size() > n)
        s.resize(n);
    return s;
}

} // namespace

TPlotSetup::TPlotSetup(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Plot Setup"));
    FormCreate();
}

TPlotSetup::~TPlotSetup() = default;

void TPlotSetup::FormCreate() {
    PlotFileList = Named(new QComboBox, "PlotFileList");
    PlotFileList->setMinimumContentsLength(24);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("File")));
    fileRow->addWidget(PlotFileList, 1);

    ListBoxX = Named(new QListWidget, "ListBoxX");
    // X takes one column and Y several: each selected Y column becomes a line against the single X
    // column.
    ListBoxX->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBoxY = Named(new QListWidget, "ListBoxY");
    ListBoxY->setSelectionMode(QAbstractItemView::MultiSelection);
    // One group box per axis: the column list, then the limits, scale, ticks and format.
    const auto axisBox = [this](const QString& title, char axis, QListWidget* list) {
        const TAxisControls c = MakeAxisControls(axis, {QStringLiteral("F"), QStringLiteral("E")});
        c.Ticks->setText(QStringLiteral("5"));
        TakeAxis(axis, c);
        auto* box = new QGroupBox(title);
        auto* grid = new QGridLayout(box);
        grid->addWidget(list, 0, 0, 1, 2);
        AddAxisRows(grid, 1, c);
        // A separate group per axis makes Linear and Log exclusive within one axis while X and Y
        // are chosen independently.
        auto* group = new QButtonGroup(box);
        group->addButton(c.Linear);
        group->addButton(c.Log);
        return box;
    };
    auto* axes = new QHBoxLayout;
    axes->addWidget(axisBox(QStringLiteral("X Axis"), 'X', ListBoxX));
    axes->addWidget(axisBox(QStringLiteral("Y Axis"), 'Y', ListBoxY));

    FromRowV = Named(new QLineEdit(QStringLiteral("1")), "FromRowV");
    // A placeholder; SetRows puts in the row count of the file that is read.
    ToRowV = Named(new QLineEdit(QStringLiteral("20")), "ToRowV");
    auto* rowsBox = new QGroupBox(QStringLiteral("Rows"));
    auto* rows = new QGridLayout(rowsBox);
    rows->addWidget(new QLabel(QStringLiteral("From Row")), 0, 0);
    rows->addWidget(FromRowV, 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("To Row")), 1, 0);
    rows->addWidget(ToRowV, 1, 1);
    rows->setRowStretch(2, 1);

    SpinLine = Named(new TStylePicker(TStylePicker::Kind::Line), "SpinLine");
    SpinSymbol = Named(new TStylePicker(TStylePicker::Kind::Symbol), "SpinSymbol");
    SpinColor = Named(new TStylePicker(TStylePicker::Kind::Color), "SpinColor");
    SpinLine->Preview()->setObjectName(QStringLiteral("PaintLine"));
    SpinSymbol->Preview()->setObjectName(QStringLiteral("PaintSymbol"));
    SpinColor->Preview()->setObjectName(QStringLiteral("PaintColor"));
    SmoothingBox = Named(new QCheckBox(QStringLiteral("Smoothing")), "SmoothingBox");
    LegendBox = Named(new QCheckBox(QStringLiteral("LegendBox")), "LegendBox");
    auto* styleBox = new QGroupBox(QStringLiteral("Style"));
    auto* styles = new QGridLayout(styleBox);
    styles->addWidget(new QLabel(QStringLiteral("Line")), 0, 0);
    styles->addWidget(SpinLine, 0, 1);
    styles->addWidget(new QLabel(QStringLiteral("Symbol")), 1, 0);
    styles->addWidget(SpinSymbol, 1, 1);
    styles->addWidget(new QLabel(QStringLiteral("Color")), 2, 0);
    styles->addWidget(SpinColor, 2, 1);
    styles->addWidget(SmoothingBox, 3, 0, 1, 2);
    styles->addWidget(LegendBox, 4, 0, 1, 2);

    OKBtn = Named(new QPushButton(QStringLiteral("OK")), "OKBtn");
    CancelBtn = Named(new QPushButton(QStringLiteral("Cancel")), "CancelBtn");
    OKBtn->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch(1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(rowsBox);
    bottom->addWidget(styleBox, 1);
    bottom->addLayout(buttons);

    auto* main = new QVBoxLayout(this);
    main->addLayout(fileRow);
    main->addLayout(axes, 1);
    main->addLayout(bottom);

    // The lambdas drop the signals' arguments; the handlers read the widgets themselves.
    connect(PlotFileList, &QComboBox::currentIndexChanged, this, [this] { PlotFileListChange(); });
    connect(ListBoxX, &QListWidget::currentRowChanged, this, [this] { ListBoxXClick(); });
    connect(ListBoxY, &QListWidget::itemSelectionChanged, this, [this] { ListBoxYClick(); });
    connect(OKBtn, &QPushButton::clicked, this, &TPlotSetup::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TPlotSetup::CancelBtnClick);

    SpinLine->SetIndex(1);
    LinearX->setChecked(true);
    LinearY->setChecked(true);
}

// No target: OK makes a new plot window.
void TPlotSetup::StartNewPlot(const QString& deckPath) {
    fileName_ = deckPath;
    mode_ = Mode::NewPlot;
    target_ = nullptr;
}

// The target is held as a pointer only until done() clears it.
void TPlotSetup::StartOverlay(const QString& plotFilePath, TPlotDocument& target) {
    fileName_ = plotFilePath;
    mode_ = Mode::Overlay;
    target_ = &target;
}

void TPlotSetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system (for example restoring a minimised
    // window), so the form is refilled only when the program shows the dialog.
    if (!event->spontaneous())
        FormActivate();
}

void TPlotSetup::FormActivate() {
    // PlotFileListChange overwrites fileName_ with each chosen file; done() puts this value back.
    savedFileName_ = fileName_;
    FillFileList();
    // FillFileList blocks the combo's signals, so the first file is read by this explicit call.
    PlotFileListChange();
    if (mode_ == Mode::Overlay && target_)
        SetUpOverlay();
    else
        SetUpNewPlot();
    OKBtn->setEnabled(!ListBoxY->selectedItems().isEmpty());
}

void TPlotSetup::FillFileList() {
    // The directory is read through QDir: the process's working directory is left alone.
    listDir_ = QFileInfo(fileName_.isEmpty() ? QStringLiteral(".") : fileName_).absolutePath();
    const QDir dir(listDir_);
    const auto files = [&dir](const QString& pattern) {
        // Extensions are matched in any letter case; only files (or links to them), sorted by name so
        // the list does not depend on the order the file system keeps.
        return dir.entryList({pattern}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    };
    QStringList names = files(QStringLiteral("*.PLT"));
    // A name such as "a.OUT.PLT" matches both patterns; this set keeps it once, and the plot files
    // stay ahead of the others.
    const QSet<QString> plotFiles(names.begin(), names.end());
    for (const QString& name : files(QStringLiteral("*.O*"))) {
        if (name.toUpper() != QStringLiteral("KALMOS.OUT") && !plotFiles.contains(name))
            names << name;
    }
    // Without the blocker, rebuilding the list would read a file for each intermediate current
    // index.
    const QSignalBlocker block(PlotFileList);
    PlotFileList->clear();
    PlotFileList->addItems(names);
    // With no files the index is -1, the current text is empty and nothing is read.
    PlotFileList->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void TPlotSetup::PlotFileListChange() {
    // Cleared first so that a failed read or an empty list leaves no columns behind.
    table_.Clear();
    // Nothing of the previous file's proposal stays: an axis without a column shows no limits.
    if (mode_ == Mode::NewPlot || !target_) {
        ClearProposal(Axis::X);
        ClearProposal(Axis::Y);
    }
    const QString name = PlotFileList->currentText();
    if (!name.isEmpty()) {
        fileName_ = QDir(listDir_).filePath(name);
        ReadPlt(fileName_);
    }
    SetXList();
    SetYList();
    SetRows();
}

void TPlotSetup::ReadPlt(const QString& path) {
    bool cancelled = false;
    TOutputReadOptions options = ReadOptions;
    // The reader calls back only once a read has taken its delay, so the progress window shows at once.
    options.Progress = [this, &path, &cancelled](std::uint64_t done, std::uint64_t total) {
        if (!progress_) {
            progress_ = new QProgressDialog(QStringLiteral("Reading %1").arg(QFileInfo(path).fileName()),
                                            QStringLiteral("Cancel"), 0, 1000, this);
            progress_->setObjectName(QStringLiteral("ReadProgress"));
            progress_->setWindowModality(Qt::WindowModal);
            progress_->setMinimumDuration(0);
            // Without this, reaching 1000 would reset the dialog before the read has finished.
            progress_->setAutoReset(false);
            progress_->show();
        }
        progress_->setValue(total ? static_cast<int>(done * 1000 / total) : 0);
        QCoreApplication::processEvents();
        cancelled = progress_->wasCanceled();
        return !cancelled;
    };
    std::string error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = ReadOutputFile(ToStd(path), table_, error, options);
    QApplication::restoreOverrideCursor();
    if (progress_) {
        // Deleted later because events may still be pending for it; clearing the pointer makes the
        // next read create a new dialog.
        progress_->deleteLater();
        progress_ = nullptr;
    }
    if (!ok) {
        table_.Clear();
        // A cancelled read empties the table without an error message.
        if (!cancelled)
            ShowMsg(FromStd(error), MsgKind::Error);
    }
}

void TPlotSetup::SetXList() {
    const QSignalBlocker block(ListBoxX);
    ListBoxX->clear();
    // The list rows follow the table's column order, so a row index is a column index; MakeLines
    // and SelectedYColumns rely on this.
    for (int c = 0; c < table_.ColumnCount; ++c)
        ListBoxX->addItem(FromStoredText(table_.Names[static_cast<std::size_t>(c)]));
    if (table_.ColumnCount > 0)
        ListBoxX->setCurrentRow(0);
    // Called directly because the blocker suppressed the signal.
    ListBoxXClick();
}

void TPlotSetup::SetYList() {
    {
        const QSignalBlocker block(ListBoxY);
        ListBoxY->clear();
        for (int c = 0; c < table_.ColumnCount; ++c)
            ListBoxY->addItem(FromStoredText(table_.Names[static_cast<std::size_t>(c)]));
        // A file of one column has no second entry: nothing is chosen and the user picks the column.
        if (table_.ColumnCount > 1)
            ListBoxY->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    }
    ListBoxYClick();
}

void TPlotSetup::SetRows() {
    FromRowV->setText(QStringLiteral("1"));
    ToRowV->setText(QString::number(table_.RowCount));
}

void TPlotSetup::ListBoxXClick() {
    MinMax(Axis::X);
}

void TPlotSetup::ListBoxYClick() {
    const bool any = !ListBoxY->selectedItems().isEmpty();
    // With no Y column selected the previous proposal stays in the fields.
    OKBtn->setEnabled(any);
    if (any)
        MinMax(Axis::Y);
}

// The proposal comes from the free function bramoli::MinMax: from the target's limits in overlay
// mode, else from the values of the chosen columns.
void TPlotSetup::MinMax(Axis axis) {
    const bool x = axis == Axis::X;
    TAxisProposal p;
    if (mode_ == Mode::Overlay && target_) {
        const TPlotRecord& r = target_->Record;
        p = x ? bramoli::MinMax(r.XMin, r.XMax, r.XFormat, r.XTicks)
              : bramoli::MinMax(r.YMin, r.YMax, r.YFormat, r.YTicks);
    } else {
        std::vector<int> columns;
        if (x) {
            // With no X column the fields are left as they are.
            if (ListBoxX->currentRow() < 0)
                return;
            columns.push_back(ListBoxX->currentRow());
        } else {
            columns = SelectedYColumns();
            if (columns.empty())
                return;
        }
        p = bramoli::MinMax(table_, columns);
    }
    (x ? XDigits : YDigits)->setCurrentIndex(std::clamp(p.Digits, 0, 9));
    (x ? MinXV : MinYV)->setText(FromStd(p.MinimumText));
    (x ? MaxXV : MaxYV)->setText(FromStd(p.MaximumText));
    (x ? TicksVX : TicksVY)->setText(QString::number(p.Ticks));
}

// Empty limits, digits 0 and ticks 5, so an axis without a column shows nothing of the previous
// file.
void TPlotSetup::ClearProposal(Axis axis) {
    const bool x = axis == Axis::X;
    (x ? XDigits : YDigits)->setCurrentIndex(0);
    (x ? MinXV : MinYV)->clear();
    (x ? MaxXV : MaxYV)->clear();
    (x ? TicksVX : TicksVY)->setText(QStringLiteral("5"));
}

// Selected rows in ascending order; MakeLines numbers and colours the lines in this order.
std::vector<int> TPlotSetup::SelectedYColumns() const {
    std::vector<int> columns;
    for (int row = 0; row < ListBoxY->count(); ++row) {
        if (ListBoxY->item(row)->isSelected())
            columns.push_back(row);
    }
    return columns;
}

void TPlotSetup::SetAxisEnabled(bool enabled) {
    // Disabled in overlay mode, where OkOverlay reads none of these fields and they only show the
    // target's values.
    for (QWidget* w : std::initializer_list<QWidget*>{XStyle, YStyle, XDigits, YDigits, MinXV, MaxXV, MinYV,
                                                      MaxYV, LinearX, LogX, LinearY, LogY, TicksVX, TicksVY})
        w->setEnabled(enabled);
}

void TPlotSetup::SetUpNewPlot() {
    SetAxisEnabled(true);
    SpinLine->SetIndex(1);
    SpinSymbol->SetIndex(0);
    SpinColor->SetIndex(0);
    SmoothingBox->setChecked(false);
    TicksVX->setText(QStringLiteral("5"));
    TicksVY->setText(QStringLiteral("5"));
    if (ListBoxX->count() > 0)
        ListBoxX->setCurrentRow(0); // runs MinMax for X when it moves
    // Run even when the row did not move (it may already be 0), since then no signal comes.
    MinMax(Axis::X);
    MinMax(Axis::Y);
    LinearX->setChecked(true);
    LinearY->setChecked(true);
    // New plots start linear; a logarithmic axis is chosen in the modify dialog.
    LogX->setEnabled(false);
    LogY->setEnabled(false);
    XStyle->setCurrentIndex(0);
    YStyle->setCurrentIndex(0);
}

void TPlotSetup::SetUpOverlay() {
    const TPlotRecord& r = target_->Record;
    if (!r.Lines.empty()) {
        const TPlotLine& last = r.Lines.back();
        // Bounds are checked because the target's lines may name columns this file does not have.
        if (last.XColumn >= 0 && last.XColumn < ListBoxX->count())
            ListBoxX->setCurrentRow(last.XColumn);
        if (last.YColumn >= 0 && last.YColumn < ListBoxY->count())
            ListBoxY->setCurrentRow(last.YColumn, QItemSelectionModel::NoUpdate);
    }
    MinMax(Axis::X);
    MinMax(Axis::Y);
    (r.XLog ? LogX : LinearX)->setChecked(true);
    (r.YLog ? LogY : LinearY)->setChecked(true);
    XStyle->setCurrentIndex(r.XFormat.Fixed ? 0 : 1);
    YStyle->setCurrentIndex(r.YFormat.Fixed ? 0 : 1);
    XDigits->setCurrentIndex(std::clamp<int>(r.XFormat.Decimals, 0, 9));
    YDigits->setCurrentIndex(std::clamp<int>(r.YFormat.Decimals, 0, 9));
    SetAxisEnabled(false);
}

// An unreadable From or one below 1 becomes 1. A To above the row count, or not above From,
// becomes the row count: with 100 rows and From 10, To 5 or 10 gives 100 and To 50 stays 50.
bool TPlotSetup::ReadRows(int32_t& from, int32_t& to) {
    const std::optional<int> f = ParseInteger(FromRowV->text().toStdString());
    from = f && *f >= 1 ? *f : 1;
    bool ok = false;
    const int t = ReadWholeNumberEdit(ToRowV, INT_MIN, ok);
    if (!ok)
        return false;
    const int32_t rows = table_.RowCount;
    to = t > rows || t <= from ? rows : t;
    if (from > rows) {
        // No row would lie between From and To.
        ShowMsg(QStringLiteral("From Row %1 is beyond the last row of %2 (%3 rows).")
                    .arg(from)
                    .arg(PlotFileList->currentText())
                    .arg(rows),
                MsgKind::Error);
        FromRowV->setFocus();
        FromRowV->selectAll();
        return false;
    }
    return true;
}

// Needs 1 <= from <= to <= RowCount, as ReadRows provides; rows from..to (counted from 1) are the
// elements [from-1, to). The offset steps each line's symbol and colour: symbol 3 and colour 2
// with three Y columns give symbols 3, 4, 5 and colours 2, 3, 4, while symbol 0 stays 0 on every
// line.
std::vector<TPlotLine> TPlotSetup::MakeLines(int32_t firstNumber, int32_t from, int32_t to) const {
    const int xColumn = ListBoxX->currentRow();
    const auto xc = static_cast<std::size_t>(xColumn);
    const auto begin = static_cast<std::ptrdiff_t>(from - 1);
    const auto end = static_cast<std::ptrdiff_t>(to);
    std::vector<TPlotLine> lines;
    int32_t k = firstNumber;
    for (const int yColumn : SelectedYColumns()) {
        const auto yc = static_cast<std::size_t>(yColumn);
        const int32_t offset = k - firstNumber;
        TPlotLine line;
        line.SourceRowCount = table_.RowCount;
        line.RowRangeEditable = 0;
        line.Number = k;
        line.XColumn = xColumn;
        line.YColumn = yColumn;
        line.XName = table_.Names[xc];
        line.YName = table_.Names[yc];
        line.XUnit = table_.Units[xc];
        line.YUnit = table_.Units[yc];
        line.FromRow = from;
        line.ToRow = to;
        line.SourceFile = ToStd(fileName_);
        line.Style = SpinLine->Index();
        line.Symbol = SpinSymbol->Index() == 0 ? 0 : SpinSymbol->Index() + offset;
        line.Color = SpinColor->Index() + offset;
        line.Smoothing = SmoothingBox->isChecked();
        line.X.assign(table_.Values[xc].begin() + begin, table_.Values[xc].begin() + end);
        line.Y.assign(table_.Values[yc].begin() + begin, table_.Values[yc].begin() + end);
        lines.push_back(std::move(line));
        ++k;
    }
    return lines;
}

void TPlotSetup::OKBtnClick() {
    // Nothing to plot without a read table, an X column and a Y column.
    if (table_.ColumnCount == 0 || ListBoxX->currentRow() < 0 || SelectedYColumns().empty())
        return;
    bool made = false;
    try {
        made = mode_ == Mode::Overlay && target_ ? OkOverlay() : OkNewPlot();
    } catch (const std::bad_alloc&) {
        ShowMsg(QStringLiteral("Not enough memory for the values of the plot lines."), MsgKind::Error);
        return;
    }
    if (!made)
        return;
    // Frees the values; the file is read again the next time the dialog is shown.
    table_.Clear();
    accept();
}

bool TPlotSetup::OkNewPlot() {
    bool ok = false;
    // The reads stop at the first field that fails, leaving the dialog open.
    const Real xMin = ReadNumericEdit(MinXV, 0, 0, 0, ok);
    if (!ok)
        return false;
    const Real xMax = ReadNumericEdit(MaxXV, xMin, 0, 1, ok);
    if (!ok)
        return false;
    const Real yMin = ReadNumericEdit(MinYV, 0, 0, 0, ok);
    if (!ok)
        return false;
    const Real yMax = ReadNumericEdit(MaxYV, yMin, 0, 1, ok);
    if (!ok)
        return false;
    const int xTicks = ReadWholeNumberEdit(TicksVX, 1, ok);
    if (!ok)
        return false;
    const int yTicks = ReadWholeNumberEdit(TicksVY, 1, ok);
    if (!ok)
        return false;
    int32_t from = 1, to = 1;
    if (!ReadRows(from, to))
        return false;

    TPlotDocument doc;
    TPlotRecord& r = doc.Record;
    // A new plot starts without grids, with one minor tick and linear axes.
    r.XGrid = r.YGrid = false;
    r.XMinorTicks = r.YMinorTicks = 1;
    r.XLog = r.YLog = false;
    r.XMin = xMin;
    r.XMax = xMax;
    r.YMin = yMin;
    r.YMax = yMax;
    r.XTicks = xTicks;
    r.YTicks = yTicks;
    r.XFormat = {XStyle->currentIndex() == 0, static_cast<int16_t>(XDigits->currentIndex())};
    r.YFormat = {YStyle->currentIndex() == 0, static_cast<int16_t>(YDigits->currentIndex())};
    r.Lines = MakeLines(1, from, to);
    // At least one line exists, since OKBtnClick requires a selected Y column.
    const TPlotLine& first = r.Lines.front();
    // The axis titles come from the first line's name and unit, cut to PlotTitleMax.
    r.XTitle = Cut(first.XName + ' ' + first.XUnit, PlotTitleMax);
    r.YTitle = Cut(first.YName + ' ' + first.YUnit, PlotTitleMax);
    r.Legend = LegendBox->isChecked();

    // Counted only for a plot that is made, so the captions number the plots without gaps.
    ++plotCount_;
    doc.Caption = Cut("Plot " + std::to_string(plotCount_) + ": from " + ToStd(PlotFileList->currentText()),
                      PlotCaptionMax);
    if (MakePlotWindow)
        MakePlotWindow(std::move(doc));
    return true;
}

bool TPlotSetup::OkOverlay() {
    TPlotRecord& r = target_->Record;
    const auto m = static_cast<int32_t>(r.Lines.size());
    const auto added = static_cast<int32_t>(SelectedYColumns().size());
    // Checked before the rows are read, so no line is built for a plot that cannot take them all.
    if (m + added > MaxPlotLines) {
        ShowMsg(QStringLiteral("A plot holds at most %1 lines: this plot has %2, and %3 more were chosen.")
                    .arg(MaxPlotLines)
                    .arg(m)
                    .arg(added),
                MsgKind::Error);
        return false;
    }
    int32_t from = 1, to = 1;
    if (!ReadRows(from, to))
        return false;
    // Numbering goes on after the existing lines: with 3 lines the new ones start at 4.
    std::vector<TPlotLine> lines = MakeLines(m + 1, from, to);
    r.Lines.insert(r.Lines.end(), std::make_move_iterator(lines.begin()),
                   std::make_move_iterator(lines.end()));
    r.Legend = LegendBox->isChecked();
    if (OverlayDone)
        OverlayDone();
    return true;
}

void TPlotSetup::CancelBtnClick() {
    table_.Clear();
    QDialog::reject();
}

// Escape and closing the window also clear the table; CancelBtnClick calls QDialog::reject, so
// this does not recurse.
void TPlotSetup::reject() {
    CancelBtnClick();
}

// Accept and reject both end here, so the file name and the target are reset however the dialog
// closes.
void TPlotSetup::done(int result) {
    fileName_ = savedFileName_;
    // The target belongs to a plot window that may close before the next use.
    target_ = nullptr;
    QDialog::done(result);
}

} // namespace bramoli
