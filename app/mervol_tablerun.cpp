// Running the open table: one run deck per run, then the engine on each of them, one after the other or
// several at a time (the run settings), with the deck window's before and after commands around each
// run. While the runs go on, the Run Table item reads "Stop table" and stops them.
#include "mervol.h"

#include "compiling.h"
#include "editform.h"
#include "lib1.h"
#include "parallelruns.h"
#include "platform.h"
#include "qtconv.h"
#include "quivarform.h"
#include "runprogram.h"
#include "runprogress.h"
#include "runsettings.h"
#include "settings.h"
#include "shellglobals.h"
#include "tabledeck.h"
#include "tableform.h"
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
        AppState().StopRequested = false;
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

void RemoveRunDecks(const std::vector<std::string>& runDecks) {
    for (const std::string& name : runDecks)
        QFile::remove(FromStd(name));
}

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
                               7, true);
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
        AppState().StopRequested = true;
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
    if (!QueryKALMOSWindows({kindListingView, kindLogView, kindOutputView, kindPlot}))
        return;
    // The form's commands (also on its Source page) are read now: the window may go while the runs go
    // on.
    QString before, after;
    if (auto* form = qobject_cast<TQUIVARForm*>(deckWindow.data()))
        FormCommands(form, deck, before, after);

    // 3: from here on, TableRunEnd puts everything back however the run ends.
    RunTable1->setText(QStringLiteral("Stop table"));
    AppState().TableRunning = true;
    AppState().StopRequested = false;
    const TableRunEnd end(*this, RunTable1);

    // 4: the run decks. The table may change or close while its runs go on: its run decks and their
    // count are taken now.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TRunDeckResult decks = WriteTableDeck(tableForm->Table());
    QApplication::restoreOverrideCursor();
    if (!decks.Ok()) {
        ShowMsg(FromStd(decks.Reason.empty() ? decks.Message : decks.Message + "\n\n" + decks.Reason), 0,
                true);
        return;
    }
    const std::vector<std::string>& runDecks = decks.Written;

    // 5: the engine directory, or one the user chooses. Cancelling ends the table run before any run:
    // its run decks are of no use then.
    std::string exe;
    if (!EngineForTableRuns(exe)) {
        RemoveRunDecks(runDecks);
        return;
    }

    // 6-8: the runs; then the files of the last run that finished in the Windows menu, and the run decks
    // go unless a run failed (they stay for a look at what it was given).
    TRunsEnded ended;
    int parallel = EffectiveParallelRuns(AppState().RunSettings);
    if (parallel > 1 && !RunsMayShareFiles(runDecks, parallel)) {
        RemoveRunDecks(runDecks);
        return;
    }
    if (parallel == 1 && !onlyFailed) {
        ended = RunOneAtATime(runDecks, exe, before, after);
    } else {
        TParallelRunPlan plan;
        plan.EngineExe = FromStd(exe);
        plan.Before = before;
        plan.After = after;
        plan.Slots = parallel;
        for (std::size_t r = 0; r < runDecks.size(); ++r) {
            const int number = static_cast<int>(r) + 1;
            if (!onlyFailed || failedBefore.count(number))
                plan.Runs.push_back({number, FromStd(runDecks[r])});
        }
        ended =
            RunSeveralAtATime(std::move(plan), onlyFailed ? failedBefore : std::map<int, int>{}, tableForm);
    }
    if (!ended.LastRun.isEmpty() && !destroyed_)
        ShowRunFiles(ended.LastRun);
    // Results collection: the table's result quantities, while the run decks still date the runs.
    if (tableForm && !destroyed_)
        CollectTableResults(*tableForm, onlyFailed ? failedBefore : std::map<int, int>{});
    if (!ended.Failed)
        RemoveRunDecks(runDecks);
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

bool TDORVANELFORM::RunsMayShareFiles(const std::vector<std::string>& runDecks, int& parallel) {
    const std::vector<std::string> shared = FilesSharedByRuns(runDecks);
    if (shared.empty())
        return true;
    // Runs at the same time would write over each other's file: one at a time, or not at all.
    const QString text = QStringLiteral("Every run of this table writes ") + FromStd(shared.front()) +
                         QStringLiteral(", so runs at the same time would write over each other's results. "
                                        "Name the file after the deck (***.") +
                         QFileInfo(FromStd(shared.front())).suffix() +
                         QStringLiteral(") in its ASSIGN line to run several at a time.\n\n"
                                        "Run the table one run at a time?");
    if (ShowMsg(text, 2, true) != mrOK)
        return false;
    parallel = 1;
    return true;
}

TDORVANELFORM::TRunsEnded TDORVANELFORM::RunOneAtATime(const std::vector<std::string>& runDecks,
                                                       const std::string& exe, const QString& before,
                                                       const QString& after) {
    // 6-7: the runs, one after the other, until the last one or a stop. A stop ends the running engine
    // (or command) before the run decks go, and skips what the stopped run had left to do.
    ShowProgress();
    TRunsEnded ended;
    for (std::size_t r = 0; r < runDecks.size() && !AppState().StopRequested && !ended.Failed; ++r) {
        if (TCompiling* progress = AppState().Compiling)
            progress->Update(-static_cast<int>(r + 1));
        if (before.size() > 4 && !RunProgramOK(before, TOnStop::EndProgram)) {
            ended.Failed = true;
            break;
        }
        if (AppState().StopRequested)
            break;
        const QString runDeck = FromStd(runDecks[r]);
        if (!RunProgramOK(FromStd(EngineCommandLine(exe, runDecks[r])) + QStringLiteral("  /N"),
                          TOnStop::EndProgram)) {
            ended.Failed = true;
            break;
        }
        QCoreApplication::processEvents();
        if (AppState().StopRequested)
            break;
        ended.LastRun = runDeck;
        ended.Failed = after.size() > 4 && !RunProgramOK(after, TOnStop::EndProgram);
    }
    if (TCompiling* progress = AppState().Compiling)
        progress->FormDeactivate();
    return ended;
}

TDORVANELFORM::TRunsEnded TDORVANELFORM::RunSeveralAtATime(TParallelRunPlan plan, std::map<int, int> failed,
                                                           const QPointer<TTableForm>& tableForm) {
    const int total = static_cast<int>(plan.Runs.size());
    TParallelRuns runs(plan);
    TRunProgress progress(this);
    const auto show = [&] {
        progress.Update(runs.Done(), runs.Running(), runs.Failed(), total, runs.EstimatedMsLeft());
    };
    connect(&runs, &TParallelRuns::Changed, &progress, show);
    // The estimate goes on counting down between runs.
    QTimer tick;
    connect(&tick, &QTimer::timeout, &progress, show);
    tick.start(1000);
    const bool started = runs.Exec();

    // The failed runs are marked in the table: those that ran again lose or renew their mark.
    for (std::size_t i = 0; i < plan.Runs.size(); ++i) {
        const TRunResult& result = runs.Results()[i];
        if (result.Outcome == TRunResult::Done)
            failed.erase(plan.Runs[i].Number);
        else if (result.Outcome == TRunResult::Failed)
            failed[plan.Runs[i].Number] = result.ExitCode;
    }
    if (tableForm)
        tableForm->SetFailedRuns(failed);
    TRunsEnded ended;
    ended.LastRun = runs.LastDoneDeck();
    ended.Failed = !started || runs.Failed() > 0;
    return ended;
}

} // namespace bramoli
