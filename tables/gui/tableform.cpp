/*
 * Runs a table document window. It holds the TTable, the chosen result quantities with their
 * collected values (results_) and the record of the last run (record_), and shows them through
 * model_ and grid_, which are built on table_ and results_. Edits in the grid come back through
 * the model's Edited signal to ValuesEdited, which marks the results of changed runs as stale and
 * gives a reason. ReadTable and SaveTable carry the table and its results side file to and from
 * disk, and each change of shape ends in FormResize, which fits the window to whole columns and
 * rows. PrintOn lays the same cells out on a print job.
 */
#include "tableform.h"

#include "paths.h"
#include "platform.h"
#include "printjob.h"
#include "qtconv.h"
#include "shellglobals.h"
#include "tablefile.h"
#include "tableresults.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace bramoli {

namespace {

/// Hiding moves the window this far to the left.
constexpr int HideOffset = 10000;

// Clamps into the 16-bit range, so 40000 gives 32767 and -40000 gives -32768.
int16_t ToInt16(int v) {
    return static_cast<int16_t>(
        std::clamp(v, int(std::numeric_limits<int16_t>::min()), int(std::numeric_limits<int16_t>::max())));
}

} // namespace

// A negative variable count gives no variables, and the names start empty. table_ is made before
// the model and grid are built on it.
TTableForm::TTableForm(int runCount, int variableCount, QWidget* parent)
    : TDocumentWindow(kindTable, parent) {
    table_ =
        NewTable(std::string(),
                 std::vector<std::string>(static_cast<std::size_t>(std::max(0, variableCount))), runCount);
    model_ = new TTableModel(table_, results_, this);
    grid_ = new TTableGrid(*model_, this);
    grid_->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    // Pressing the name row only beeps.
    connect(grid_->NameRow(), &TTableHeader::Pressed, this, [] { Beep(); });
    connect(model_, &TTableModel::Edited, this,
            [this](const TGridRect& r) { ValuesEdited(r.Top, r.Bottom); });
    AppState().TableForm = this;
    // Starts at the size that shows every cell; FormResize then fits it to whole cells and the
    // scroll bars.
    SetClientSize(QSize(FullWidth(), FullHeight()));
    FormResize();
    // A new table counts as changed, though FormCloseQuery still closes it without asking while it
    // has no file name.
    table_.Changed = true;
}

TTableForm::~TTableForm() {
    // The grid and its model read the table, which goes before the window's children would.
    delete grid_;
    delete model_;
}

void TTableForm::SetTable(TTable table) {
    table_ = std::move(table);
    TableChanged();
}

void TTableForm::TableChanged() {
    // Results belong to the runs as they were: a new shape or new values make them stale; the choice
    // of quantities stays.
    results_.Values = {};
    record_ = {};
    model_->Reshaped();
    // The first value cell is current from the start, so that typing goes into it at once.
    if (!grid_->currentIndex().isValid() && model_->rowCount() > 0 && model_->columnCount() > 0)
        grid_->selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
    FormResize();
}

// Marked changed because the quantities are saved in the side file with the table; the old values
// are dropped because they belong to the old result columns.
void TTableForm::SetResultQuantities(std::vector<TResultQuantity> quantities) {
    results_.Quantities = std::move(quantities);
    results_.Values = {};
    table_.Changed = true;
    model_->Reshaped();
    FormResize();
}

void TTableForm::SetResults(TCollectedResults results, TTableRunRecord record) {
    results_.Values = std::move(results);
    record_ = std::move(record);
    // Repaints only the result block: the columns after the variables through the last shown one,
    // for runs 1 to RunCount. Nothing is repainted when there are no runs or no quantities.
    if (model_->rowCount() > 0 && results_.Count() > 0)
        model_->ValuesChanged(
            {static_cast<int>(table_.Variables.size()) + 1, 1, ShownColumns(), table_.RunCount});
}

// Only grid rows 1 to RunCount are runs (row 0 holds the names), and only runs with collected
// results are touched. Without a run record, any edit makes the run's results stale. With one,
// RecordedRunMismatch names the difference, or returns empty when the values still match, and then
// those results stay.
void TTableForm::ValuesEdited(int first, int last) {
    bool changed = false;
    for (int run = std::max(first, 1); run <= std::min(last, table_.RunCount); ++run) {
        if (static_cast<std::size_t>(run) > results_.Values.Runs.size())
            break;
        std::string why = record_.Runs.empty() ? "the values of run " + std::to_string(run) + " changed"
                                               : RecordedRunMismatch(table_, record_, run);
        if (why.empty())
            continue;
        for (TResultCell& cell : results_.Values.Runs[static_cast<std::size_t>(run) - 1])
            if (cell.Value || cell.Reason != why) {
                cell = {std::nullopt, why};
                changed = true;
            }
    }
    if (changed && results_.Count() > 0)
        model_->ValuesChanged({static_cast<int>(table_.Variables.size()) + 1, std::max(first, 1),
                               ShownColumns(), std::min(last, table_.RunCount)});
}

QString TTableForm::ResultText(int quantity, int run) const {
    return QString::fromStdString(results_.Text(quantity, run));
}

int TTableForm::ShownColumns() const {
    return static_cast<int>(table_.Variables.size()) + results_.Count();
}

QString TTableForm::FileName() const {
    return FromStd(table_.FileName);
}

void TTableForm::SetFileName(const QString& name) {
    table_.FileName = ToStd(name);
}

// On a read error the message is shown and the window keeps its current table.
bool TTableForm::ReadTable(const QString& name) {
    TTable read;
    const TableFileStatus status = ReadTableFile(ToStd(name), read);
    if (!status.Ok()) {
        ShowMsg(FromStd(status.Message), MsgKind::Error, true);
        return false;
    }
    setWindowTitle(name);
    // The deck is looked for where the table says, then beside the table under the table's name.
    const TTableDeck deck =
        FindTableDeck(ToStd(name), read.DeckName.Text, DeckScanFor(AppState().Settings.UnitSystem));
    // The table keeps the deck name that FindTableDeck settled on.
    read.DeckName.Text = deck.Deck;
    read.FileName = ToStd(name);
    read.Changed = false;
    std::vector<TResultQuantity> quantities;
    std::string resultsError;
    // An unreadable side file leaves no quantities, and its error stays in unreadSideFile_ so that
    // SaveTable does not overwrite that file.
    if (!ReadResultsSideFile(ResultsSideFileName(read.FileName), quantities, resultsError))
        quantities.clear();
    // The quantities are set before SetTable, whose reshape of the model then shows their columns.
    results_.Quantities = std::move(quantities);
    unreadSideFile_ = resultsError;
    SetTable(std::move(read));
    const TTableGeometry& g = table_.Geometry;
    // Uses the size stored in the file, which FormResize then trims to whole cells.
    SetClientSize(QSize(g.Right - g.Left, g.Bottom - g.Top));
    FormResize();
    if (!deck.Message.empty())
        ShowMsg(FromStd(deck.Message), MsgKind::Information, true);
    if (!resultsError.empty())
        ShowMsg(FromStd(resultsError), MsgKind::Information, true);
    return true;
}

void TTableForm::StoreGeometry() {
    // Takes the window's screen position and client size, clamped because the geometry fields are
    // 16-bit.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const QSize client = ClientSize();
    table_.Geometry = {ToInt16(origin.x()),     ToInt16(origin.y()),     0, 0,
                       ToInt16(client.width()), ToInt16(client.height())};
}

// The geometry is stored first so the written table carries the window's current place and size. A
// failed table write stops before the side file is touched.
bool TTableForm::SaveTable(const QString& name) {
    StoreGeometry();
    const TableFileStatus status = WriteTableFile(ToStd(name), table_);
    if (!status.Ok()) {
        ShowMsg(FromStd(status.Message), MsgKind::Error, true);
        return false;
    }
    std::string error;
    const std::string sideFile = ResultsSideFileName(ToStd(name));
    // A side file that could not be read may hold the user's choice still: it is not removed.
    const bool keepSideFile = !unreadSideFile_.empty() && results_.Quantities.empty() &&
                              ResolveCase(sideFile) == ResolveCase(ResultsSideFileName(table_.FileName));
    // The side file is kept only when the earlier read failed, no quantities have been chosen
    // since, and the save goes to the same side file, with both names compared after ResolveCase.
    if (keepSideFile) {
        ShowMsg(FromStd("The table was saved. Its result quantities were not: " + unreadSideFile_ +
                        " The file is kept as it is."),
                MsgKind::Information, true);
    } else if (!WriteResultsSideFile(sideFile, results_.Quantities, error)) {
        ShowMsg(FromStd(error), MsgKind::Error, true);
        return false;
    } else {
        unreadSideFile_.clear();
    }
    table_.FileName = ToStd(name);
    table_.Changed = false;
    setWindowTitle(name);
    return true;
}

bool TTableForm::Save() {
    // A name with another extension and a dot in its file part gets the default extension,
    // appended to what UpToFirstDot returns. A name with no dot in its file part is kept as it is.
    std::string name = table_.FileName;
    const std::string ext = DefaultExtensionOf(kindTable);
    if (ExtensionKey(name) != ext && FileNamePart(name).find('.') != std::string::npos)
        name = UpToFirstDot(name) + ext;
    return SaveTable(FromStd(name));
}

bool TTableForm::SaveAs(const QString& name) {
    return SaveTable(name);
}

bool TTableForm::FormCloseQuery() {
    // A table with no file name, or one that is unchanged, closes without asking; otherwise
    // AskSaveChanges may save it under its current name or stop the close.
    if (table_.FileName.empty() || !table_.Changed)
        return true;
    return AskSaveChanges(FileName(), [this] { return SaveTable(FileName()); });
}

void TTableForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

// FormResize runs again on the first show, because the scroll bars it checks report themselves not
// visible until the window is shown.
void TTableForm::showEvent(QShowEvent* event) {
    TDocumentWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormResize();
    }
}

void TTableForm::CopytoClip() {
    QApplication::clipboard()->setText(QString::fromStdString(
        CopyText(table_, grid_->Selection(), results_.Count(),
                 [this](int quantity, int run) { return results_.Text(quantity, run); })));
}

// Pastes are refused while the table runs. Every variable column from the paste row down is
// reported as edited, and any message about the paste is shown after the grid is updated.
void TTableForm::Paste() {
    if (AppState().TableRunning)
        return;
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    const QPoint at = grid_->CurrentCell();
    const TPasteResult result = PasteText(table_, at.x(), at.y(), text.toStdString());
    model_->CellsEdited({1, at.y(), static_cast<int>(table_.Variables.size()), table_.RunCount});
    if (!result.Message.empty())
        ShowMsg(FromStd(result.Message), MsgKind::Error, true);
    grid_->setFocus();
}

// Refused while the table runs; the model is told of exactly the cleared selection.
void TTableForm::Clear() {
    if (AppState().TableRunning)
        return;
    const TGridRect selection = grid_->Selection();
    ClearCells(table_, selection);
    model_->CellsEdited(selection);
}

void TTableForm::EditCut() {
    // The copy must come before the cells are cleared.
    CopytoClip();
    Clear();
}

TWindowCapabilities TTableForm::Capabilities() const {
    TWindowCapabilities c;
    c.Cut = c.Copy = c.Paste = c.SearchAgain = true;
    c.Save = c.SaveAs = c.Print = true;
    c.SaveAsName = TSaveAsName::Caption;
    c.DefaultExt = DefaultExtensionOf(kindTable);
    c.RunTable = c.AlterTable = true;
    return c;
}

QSize TTableForm::ClientSize() const {
    return size();
}

// A negative size becomes zero. Inside an MDI subwindow the frame keeps its border: a 420x330
// frame around a 400x300 client, asked for 500x300, becomes 520x330.
void TTableForm::SetClientSize(QSize client) {
    client = client.expandedTo(QSize(0, 0));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->resize(sub->size() - size() + client);
    resize(client);
}

// The width with every shown column: the run column plus one column width per variable and per
// result.
int TTableForm::FullWidth() const {
    return TableRunColumnWidth + ShownColumns() * TableColumnWidth;
}

// The height with every run: the name row plus one row per run.
int TTableForm::FullHeight() const {
    return TableNameRowHeight + table_.RunCount * TableRowHeight;
}

// Fitting the window: the client area takes as many whole columns and rows as fit in it (a column is
// counted when more than half of it fits), but never more than the table has; where the table is
// larger the area grows by the scroll bar that then shows. Sizes include the grid line of each cell.
void TTableForm::FormResize() {
    const int columns = ShownColumns(), runs = table_.RunCount;
    const int w = FullWidth(), h = FullHeight();
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid_);
    const QSize client = ClientSize();
    // The space a visible scroll bar takes does not count.
    const int usableW = client.width() - (grid_->verticalScrollBar()->isVisible() ? barWidth : 0);
    const int usableH = client.height() - (grid_->horizontalScrollBar()->isVisible() ? barWidth : 0);

    int e = columns;
    if (usableW < w)
        e = (usableW + (TableColumnWidth - 1) / 2 - (TableRunColumnWidth - 1)) / TableColumnWidth;
    e = std::clamp(e, 0, columns);
    int f = std::min(TableRunColumnWidth + e * TableColumnWidth, w);

    int g = runs;
    if (usableH < h)
        g = (usableH + (TableRowHeight - 1) - (TableNameRowHeight - 1) - 4) / TableRowHeight;
    g = std::clamp(g, 0, runs);
    int fittedH = TableNameRowHeight + g * TableRowHeight;

    // A horizontal scroll bar shows when columns are cut off, so the height grows by its width;
    // the width check below then uses that grown height.
    if (f < w)
        fittedH += barWidth;
    if (fittedH < h)
        f += barWidth;
    // The window is resized only when the fitted size differs.
    if (f != client.width() || fittedH != client.height())
        SetClientSize(QSize(f, fittedH));
}

// Hiding moves the frame, which is the MDI subwindow when there is one, far to the left instead of
// hiding it; hidden_ keeps a second call from moving it twice.
void TTableForm::FormHide() {
    if (hidden_)
        return;
    QWidget* frame = parentWidget() ? parentWidget() : this;
    frame->move(frame->pos() - QPoint(HideOffset, 0));
    hidden_ = true;
}

void TTableForm::FormShow() {
    if (!hidden_)
        return;
    QWidget* frame = parentWidget() ? parentWidget() : this;
    frame->move(frame->pos() + QPoint(HideOffset, 0));
    hidden_ = false;
    // The grid is repainted once it is back in view.
    grid_->viewport()->update();
}

// Printing: the caption, then the table in groups of columns that fit the page width; in each group
// one line per grid row (the names first, in bold), each name centred in its column and the values
// right-aligned in a block centred in the column. The run numbers are not printed.
void TTableForm::PrintOn(TPrintJob& job) {
    QPainter* canvas = job.Canvas();
    // With no canvas nothing is printed.
    if (!canvas)
        return;
    const QFont plain = canvas->font();
    QFont bold = plain;
    bold.setBold(true);
    QFont title = bold;
    title.setUnderline(true);
    canvas->setFont(title);
    job.TextOut(job.PrintLeft, job.PrintY, windowTitle());

    // Result columns print after the variables, headed by their captions.
    const int variables = static_cast<int>(table_.Variables.size());
    const int columns = ShownColumns();
    const auto cellText = [&](int c, int r) {
        // Column numbers count from 1. Up to the variable count they are table cells, whose names
        // are stored text; after them come the result quantities, so with 3 variables column 5 is
        // quantity 1.
        if (c <= variables)
            return r == 0 ? FromStoredText(GetS(table_, c, 0)) : QString::fromStdString(GetS(table_, c, r));
        const int quantity = c - variables - 1;
        return r == 0 ? FromStd(results_.Quantities[static_cast<std::size_t>(quantity)].Caption)
                      : ResultText(quantity, r);
    };
    std::vector<QString> names(static_cast<std::size_t>(columns));
    std::vector<int> widest(static_cast<std::size_t>(columns)),
        widestValue(static_cast<std::size_t>(columns));
    const QFontMetrics boldMetrics(bold, canvas->device()), plainMetrics(plain, canvas->device());
    for (int c = 1; c <= columns; ++c) {
        const auto i = static_cast<std::size_t>(c - 1);
        names[i] = cellText(c, 0);
        int values = 0;
        for (int r = 1; r <= table_.RunCount; ++r)
            values = std::max(values, plainMetrics.horizontalAdvance(cellText(c, r)));
        widestValue[i] = values;
        // Each column's width is that of its widest value or its bold name, whichever is wider.
        widest[i] = std::max(values, boldMetrics.horizontalAdvance(names[i]));
    }

    int first = 1;
    // Each column takes a quarter more than its widest text, so a widest of 80 takes 100; the
    // group also counts a margin of PrintLeft on both sides.
    while (first <= columns) {
        // A group takes columns while they fit the page; it takes at least one.
        int last = first, used = 2 * job.PrintLeft + widest[static_cast<std::size_t>(first - 1)] * 5 / 4;
        while (last < columns && used + widest[static_cast<std::size_t>(last)] * 5 / 4 <= job.PageWidth())
            used += widest[static_cast<std::size_t>(last++)] * 5 / 4;
        // Row 0 prints the names, then one line follows per run.
        for (int r = 0; r <= table_.RunCount; ++r) {
            job.NewLine(job.PrintLineHeight);
            canvas->setFont(r == 0 ? bold : plain);
            int x = job.PrintLeft;
            for (int c = first; c <= last; ++c) {
                const auto i = static_cast<std::size_t>(c - 1);
                if (r == 0) {
                    job.TextOut(x + (widest[i] - boldMetrics.horizontalAdvance(names[i])) / 2, job.PrintY,
                                names[i]);
                } else {
                    const QString value = cellText(c, r);
                    // Values are right-aligned on a block as wide as the widest value, and the
                    // block is centred in the column. With widest 80 and widest value 60, a value
                    // 40 wide prints at x + 30.
                    const int blockRight = x + (widest[i] - widestValue[i]) / 2 + widestValue[i];
                    job.TextOut(blockRight - plainMetrics.horizontalAdvance(value), job.PrintY, value);
                }
                x += widest[i] * 5 / 4;
            }
        }
        first = last + 1;
    }
    // The canvas is left with the plain font.
    canvas->setFont(plain);
}

} // namespace bramoli
