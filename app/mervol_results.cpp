// Results of table runs: the result quantities dialog, collecting the results into the table window's
// result columns and the results file, and the plots across runs.
#include "mervol.h"

#include "paths.h"
#include "platform.h"
#include "plotform.h"
#include "qtconv.h"
#include "resultplot.h"
#include "resultplotdlg.h"
#include "resultquantitiesdlg.h"
#include "shellglobals.h"
#include "tableform.h"
#include "tableresults.h"
#include "tablerunservice.h"

#include <QApplication>
#include <QComboBox>

namespace bramoli {

namespace {

TTableForm* CurrentTable() {
    return qobject_cast<TTableForm*>(AppState().CurrentForm.data());
}

/// The files, columns and PRINT names the table's deck offers.
TResultSources SourcesOf(const TTable& table) {
    TResultSources sources;
    TDeckOutputs outputs;
    std::string error;
    // A deck that cannot be read offers the plot file only; its PRINT names stay unknown.
    ReadDeckOutputs(table.DeckName.Text, outputs, error);
    sources.Files.push_back(ResultPlotFile);
    for (const std::string& f : outputs.PrintFiles())
        sources.Files.push_back(f);
    sources.PrintNames = outputs.PrintNames();
    sources.Columns = [table, outputs](const std::string& file) {
        std::vector<std::string> columns = RunFileColumns(table, file);
        if (columns.empty()) {
            // Before any run: a PRINT file holds TIME and the names of its PRINT lines.
            columns = outputs.PrintNamesOf(file);
            if (!columns.empty())
                columns.insert(columns.begin(), "TIME");
        }
        return columns;
    };
    return sources;
}

std::string TableFileOf(const TTable& table) {
    return TTableRunService::TableFileOf(table);
}

} // namespace

bool TDORVANELFORM::CollectTableResults(TTableForm& form, const std::map<int, int>& ranOnly,
                                        const QString& runDirectory) {
    if (form.ResultQuantities().empty())
        return true;
    // The record of the latest table run says which files belong to which row. Runs elsewhere (a
    // cluster job) have put their files in place of those the record spoke of: collecting them removed it.
    const std::string recordFile = TTableRunService::RecordFileOf(form.Table());
    TTableRunRecord record;
    bool found = false;
    std::string error;
    if (runDirectory.isEmpty() && !ReadRunRecord(recordFile, record, found, error)) {
        ShowMsg(FromStd(error), MsgKind::Error, true);
        found = false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TCollectOptions options;
    options.Failed = form.FailedRuns();
    options.RunDirectory = ToStd(runDirectory);
    options.Record = found ? &record : nullptr;
    for (const auto& run : ranOnly)
        options.RanOnly.insert(run.first);
    form.SetResults(CollectResults(form.Table(), form.ResultQuantities(), options),
                    found ? record : TTableRunRecord{});
    const std::string path = ResultsCsvFileName(TableFileOf(form.Table()));
    const bool written = WriteResultsCsv(
        path, MakeResultsCsv(form.Table(), form.ResultQuantities(), form.Results(), options.Record), error);
    QApplication::restoreOverrideCursor();
    if (!written)
        ShowMsg(FromStd(error), MsgKind::Error, true);
    return written;
}

void TDORVANELFORM::MarkResultPlot(QWidget* plot) {
    if (plot)
        plot->setProperty("bramoliResultPlot", true);
}

bool TDORVANELFORM::IsResultPlot(const QWidget* window) {
    return window && window->property("bramoliResultPlot").toBool();
}

void TDORVANELFORM::ResultQuantities1Click() {
    TTableForm* form = CurrentTable();
    if (!form || AppState().TableRunning)
        return;
    TResultQuantitiesDlg dialog(form->ResultQuantities(), SourcesOf(form->Table()), this);
    if (dialog.exec() == QDialog::Accepted && dialog.Quantities() != form->ResultQuantities())
        form->SetResultQuantities(dialog.Quantities());
    UpdateMenu();
}

TTableForm* TDORVANELFORM::TableWithResultQuantities() {
    TTableForm* form = CurrentTable();
    if (!form || AppState().TableRunning)
        return nullptr;
    if (form->ResultQuantities().empty()) {
        ShowMsg(QStringLiteral("This table has no result quantities: choose them with Result Quantities."),
                MsgKind::Information, true);
        return nullptr;
    }
    return form;
}

void TDORVANELFORM::CollectResults1Click() {
    TTableForm* form = TableWithResultQuantities();
    if (!form)
        return;
    CollectTableResults(*form);
}

void TDORVANELFORM::PlotResult1Click() {
    TTableForm* form = TableWithResultQuantities();
    if (!form)
        return;
    if (form->Results().Runs.empty())
        CollectTableResults(*form);
    std::vector<std::string> captions, variables;
    for (const TResultQuantity& q : form->ResultQuantities())
        captions.push_back(q.Caption);
    for (const TTableVariable& v : form->Table().Variables)
        variables.push_back(TrimmedBoth(v.Name));
    TResultPlotDlg dialog(captions, variables, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The values each run used, as its run deck had them.
    TPlotDocument doc =
        ResultPlot(ValuesAsRun(form->Table(), form->RunRecord()), form->ResultQuantities(), form->Results(),
                   dialog.ResultBox->currentIndex(), dialog.VariableBox->currentIndex());
    if (doc.Record.Lines.empty() || doc.Record.Lines.front().PointCount() == 0) {
        ShowMsg(QStringLiteral("No run has a value of %1.").arg(dialog.ResultBox->currentText()),
                MsgKind::Information, true);
        return;
    }
    MarkResultPlot(MakePlotWindow(std::move(doc)));
    UpdateMenu();
}

void TDORVANELFORM::OverlayColumn1Click() {
    TTableForm* form = CurrentTable();
    if (!form || AppState().TableRunning)
        return;
    // One line per run: a table of more runs than a plot has lines is refused.
    if (form->Table().RunCount > MaxPlotLines) {
        ShowMsg(QStringLiteral("A plot holds at most %1 lines: this table has %2 runs.")
                    .arg(MaxPlotLines)
                    .arg(form->Table().RunCount),
                MsgKind::Information, true);
        return;
    }
    TResultPlotDlg dialog(SourcesOf(form->Table()), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::string column = ToStd(dialog.ColumnBox->currentText().trimmed());
    const std::string x = dialog.XColumnBox->currentIndex() == 0
                              ? std::string()
                              : ToStd(dialog.XColumnBox->currentText().trimmed());
    // Only the files of runs of the latest table run that still belong to their rows.
    TTableRunRecord record;
    bool found = false;
    std::string error;
    if (!ReadRunRecord(TTableRunService::RecordFileOf(form->Table()), record, found, error))
        found = false;
    TOverlayPlot overlay =
        OverlayColumnPlot(form->Table(), dialog.File(), column, x, {}, found ? &record : nullptr);
    if (overlay.Plot.Record.Lines.empty()) {
        QString text = QStringLiteral("No run has the column %1:").arg(FromStd(column));
        for (std::size_t i = 0; i < overlay.Skipped.size() && i < 5; ++i)
            text += QStringLiteral("\n") + FromStd(overlay.Skipped[i]);
        ShowMsg(text, MsgKind::Information, true);
        return;
    }
    MarkResultPlot(MakePlotWindow(std::move(overlay.Plot)));
    UpdateMenu();
}

} // namespace bramoli
