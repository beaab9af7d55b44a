// Running the open table: one run deck per run, then the engine on each of them, one after the other or
// several at a time (the run settings), with the deck window's before and after commands around each
// run. While the runs go on, the Run Table item reads "Stop table" and stops them.
#include "mervol.h"

#include "compiling.h"
#include "editform.h"
#include "lib1.h"
#include "platform.h"
#include "qtconv.h"
#include "quivarform.h"
#include "runprogram.h"
#include "runprogress.h"
#include "runsettings.h"
#include "settings.h"
#include "shellglobals.h"
#include "shellrunprograms.h"
#include "tabledeck.h"
#include "tableform.h"
#include "tablerunservice.h"
#include "tools.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace bramoli {

namespace {

/// Whatever way a table run ends: the item's caption, both flags, the progress window, the menus and
/// the working directory as they were before it.
class TableRunEnd {
public:
    TableRunEnd(TDORVANELFORM& w, QAction* item) : w_(w), item_(item), workingDir_(QDir::currentPath()) {}
    ~TableRunEnd() {
        item_->setText(QStringLiteral("&Run Table"));
        AppState().TableRunning = false;
        StopRequest() = false;
        if (TCompiling* progress = AppState().Compiling)
            progress->FormDeactivate();
        w_.UpdateMenu();
        QDir::setCurrent(workingDir_);
    }
    TableRunEnd(const TableRunEnd&) = delete;
    TableRunEnd& operator=(const TableRunEnd&) = delete;

private:
    TDORVANELFORM& w_;
    QAction* item_;
    QString workingDir_;
};

/// The progress window, shown 120 pixels below the top of the screen.
void ShowProgress() {
    TCompiling* progress = AppState().Compiling;
    if (!progress)
        return;
    progress->show();
    const QScreen* screen = progress->screen() ? progress->screen() : QGuiApplication::primaryScreen();
    if (screen)
        progress->move(progress->x(), screen->geometry().top() + 120);
}

} // namespace

TDocumentWindow* TDORVANELFORM::DeckWindowOf(const QString& deck) const {
    for (TDocumentWindow* w : DocumentWindows())
        if (w->windowTitle() == deck)
            return w;
    return nullptr;
}

bool TDORVANELFORM::SaveDeckBeforeTableRun(TDocumentWindow* deckWindow, const QString& deck) {
    auto* form = qobject_cast<TQUIVARForm*>(deckWindow);
    auto* editor = qobject_cast<TEditForm*>(deckWindow);
    bool modified = false;
    if (editor)
        modified = editor->Modified();
    else if (form && form->Kind() == kindFormSource)
        modified = !AppState().DeckSaved;
    else if (form)
        modified = form->DCKChanged() || (form->EditingMode && !AppState().DeckSaved);
    if (!modified)
        return true;
    const int answer = ShowMsg(QStringLiteral("Do you wish to save file ") + deck +
                                   QStringLiteral(" before running the table?"),
                               MsgKind::YesNoCancel, true);
    if (answer == mrCancel)
        return false;
    if (answer != mrYes)
        return true;
    // A save that failed has been reported; the runs would not use what the window shows.
    if (editor)
        return editor->Save();
    if (form->Kind() == kindFormSource)
        return SaveFormSource(form);
    if (!WriteFormValues(form, deck))
        return false;
    AppState().DeckSaved = true;
    return true;
}

bool TDORVANELFORM::QueryWindowsRenewedByRuns() const {
    for (TDocumentWindow* w : DocumentWindows()) {
        if (!(w->Kind() == kindListingView || w->Kind() == kindLogView || w->Kind() == kindOutputView ||
              w->Kind() == kindPlot))
            continue;
        // A plot the program made from the table's results, never saved, is made again from the new
        // results: it goes without a question.
        if (IsResultPlot(w) && w->FileName().isEmpty())
            continue;
        if (!w->QuerySave())
            return false;
    }
    return true;
}

void TDORVANELFORM::ShowRunFiles(const QString& runDeck) {
    // The output files the run deck assigns, in place of those of the deck, while the menu is renewed.
    const QStringList deckAssigned = AppState().AssignedOutputFiles;
    AppState().AssignedOutputFiles = AssignedOutputFilesOf(runDeck);
    GetLSTFile(runDeck, false);
    GetLOGFile(runDeck, false);
    GetOUTFile(runDeck, false);
    GetPLTFile(runDeck, false);
    AppState().AssignedOutputFiles = deckAssigned;
}

void TDORVANELFORM::RunTable1Click() {
    RunTable(false);
}

void TDORVANELFORM::RunFailedRows1Click() {
    if (!AppState().TableRunning)
        RunTable(true);
}

void TDORVANELFORM::RunTable(bool onlyFailed) {
    // 1: a second Run Table while the runs go on stops them.
    if (AppState().TableRunning) {
        StopRequest() = true;
        return;
    }
    const QPointer<TTableForm> tableForm = qobject_cast<TTableForm*>(AppState().TableForm.data());
    if (!tableForm)
        return;
    const std::map<int, int> failedBefore = tableForm->FailedRuns();
    if (onlyFailed && failedBefore.empty())
        return;

    // 2: the deck's window and its save question.
    const QString deck = FromStd(tableForm->Table().DeckName.Text);
    const QPointer<TDocumentWindow> deckWindow = DeckWindowOf(deck);
    if (deckWindow && !SaveDeckBeforeTableRun(deckWindow, deck))
        return;
    // The runs renew the listing, log, output and plot windows: they agree to go first.
    if (!QueryWindowsRenewedByRuns())
        return;
    // The form's commands (also on its Source page) are read now: the window may go while the runs go
    // on.
    QString before, after;
    if (auto* form = qobject_cast<TQUIVARForm*>(deckWindow.data()))
        FormCommands(form, deck, before, after);

    // 3: from here on, TableRunEnd puts everything back however the run ends.
    RunTable1->setText(QStringLiteral("Stop table"));
    AppState().TableRunning = true;
    StopRequest() = false;
    const TableRunEnd end(*this, RunTable1);

    // 4: the run decks. The table may change or close while its runs go on: the service takes its run
    // decks, values and file now.
    TShellRunPrograms programs;
    TTableRunService service(programs);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TRunDeckResult decks = service.WriteRunDecks(tableForm->Table());
    QApplication::restoreOverrideCursor();
    if (!decks.Ok()) {
        // A run deck that could not be written (a full disk) leaves the earlier ones of no use; after an
        // undefined value they stay, to show how far the table got.
        if (!decks.Reason.empty())
            service.DiscardRunDecks();
        ShowMsg(FromStd(decks.Reason.empty() ? decks.Message : decks.Message + "\n\n" + decks.Reason),
                MsgKind::Error, true);
        return;
    }
    // Values with more digits than a run deck carries run as the run deck has them.
    if (!onlyFailed && !ValuesRunAsTyped(tableForm->Table()))
        return;

    // 5: the engine directory, or one the user chooses. Cancelling ends the table run before any run:
    // its run decks are of no use then (the service removes them).
    std::string exe;
    if (!EngineForTableRuns(exe))
        return;

    // 6-8: the runs; then the files of the last run that finished in the Windows menu, and the run decks
    // go unless a run failed (they stay for a look at what it was given).
    TTableRunRequest request;
    request.EngineExe = FromStd(exe);
    request.Before = before;
    request.After = after;
    request.Slots = EffectiveParallelRuns(AppState().RunSettings);
    if (request.Slots > 1 && !RunsMayShareFiles(service.SharedFiles(), request.Slots))
        return;
    if (onlyFailed)
        for (const auto& run : failedBefore)
            request.OnlyRuns.push_back(run.first);
    RunWithProgress(service, request);

    // The failed runs are marked in the table: those that ran again lose or renew their mark.
    std::map<int, int> failed = onlyFailed ? failedBefore : std::map<int, int>{};
    for (const int run : request.OnlyRuns)
        failed.erase(run);
    for (const auto& [run, code] : service.FailedRuns())
        failed[run] = code;
    if (tableForm)
        tableForm->SetFailedRuns(failed);
    // The Windows menu reads the output files the run deck names, before it goes.
    if (!service.LastDoneDeck().isEmpty() && !destroyed_)
        ShowRunFiles(service.LastDoneDeck());
    service.Finish();
    if (!service.RecordError().empty())
        ShowMsg(FromStd(service.RecordError()), MsgKind::Error, true);
    // Results collection: the table's result quantities, as the record of this table run allows.
    if (tableForm && !destroyed_)
        CollectTableResults(*tableForm);
}

bool TDORVANELFORM::ValuesRunAsTyped(const TTable& table) {
    const std::vector<std::string> cut = ValuesCutByRunDecks(table, 8);
    if (cut.empty())
        return true;
    QString text = QStringLiteral("A run deck carries fewer digits than these values have; the runs use the "
                                  "values as their run decks have them:");
    for (const std::string& line : cut)
        text += QStringLiteral("\n") + FromStd(line);
    text += QStringLiteral("\n\nRun the table?");
    return ShowMsg(text, MsgKind::WarningOkCancel, true) == mrOK;
}

bool TDORVANELFORM::EngineForTableRuns(std::string& exe) {
    if (!QFileInfo(FromStd(AppState().Settings.EngineDir)).isDir())
        AppState().Settings.EngineDir = ToStd(AppState().ProgramDir);
    exe = EnginePath(AppState().Settings.EngineDir);
    if (FileExistsUnquoted(exe))
        return true;
    const auto chosen = ThePlatform().SelectDirectory(
        QStringLiteral("Directory of ") + QLatin1String(EngineFileName), QDir::currentPath());
    if (!chosen)
        return false;
    AppState().Settings.EngineDir = ToStd(*chosen);
    exe = EnginePath(AppState().Settings.EngineDir);
    return true;
}

bool TDORVANELFORM::RunsMayShareFiles(const std::vector<std::string>& shared, int& parallel) {
    if (shared.empty())
        return true;
    // Runs at the same time would write over each other's file: one at a time, or not at all.
    const QString text = QStringLiteral("Every run of this table writes ") + FromStd(shared.front()) +
                         QStringLiteral(", so runs at the same time would write over each other's results. "
                                        "Name the file after the deck (***.") +
                         QFileInfo(FromStd(shared.front())).suffix() +
                         QStringLiteral(") in its ASSIGN line to run several at a time.\n\n"
                                        "Run the table one run at a time?");
    if (ShowMsg(text, MsgKind::WarningOkCancel, true) != mrOK)
        return false;
    parallel = 1;
    return true;
}

void TDORVANELFORM::RunWithProgress(TTableRunService& service, const TTableRunRequest& request) {
    // One at a time: the progress window shows the run number. Several at a time: the counts, and the
    // estimate, which goes on counting down between runs.
    if (request.Slots <= 1) {
        ShowProgress();
        connect(&service, &TTableRunService::Changed, this, [&service] {
            if (TCompiling* progress = AppState().Compiling; progress && service.CurrentRun() > 0)
                progress->Update(-service.CurrentRun());
        });
        service.Run(request);
        if (TCompiling* progress = AppState().Compiling)
            progress->FormDeactivate();
        return;
    }
    TRunProgress progress(this);
    const auto show = [&] {
        progress.Update(service.Done(), service.Running(), service.FailedCount(), service.Total(),
                        service.EstimatedMsLeft());
    };
    connect(&service, &TTableRunService::Changed, &progress, show);
    QTimer tick;
    connect(&tick, &QTimer::timeout, &progress, show);
    tick.start(1000);
    service.Run(request);
}

} // namespace bramoli
