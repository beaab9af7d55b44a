// The open table's runs on a cluster: Run on Cluster writes the job directory (run decks, input files,
// manifest, task script, Slurm and GNU parallel scripts) and submits it to Slurm when sbatch is on the
// PATH; Collect reads how the tasks are doing and, when none is left, brings the runs' files back beside
// the deck, where a run on this machine leaves them.
#include "mervol.h"

#include "clusterjob.h"
#include "clusterrundlg.h"
#include "clustertools.h"
#include "lib1.h"
#include "paths.h"
#include "platform.h"
#include "qtconv.h"
#include "quivarform.h"
#include "readdft.h"
#include "runsettings.h"
#include "shellglobals.h"
#include "tableform.h"
#include "tablerunservice.h"
#include "textio.h"
#include "tools.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bramoli {

namespace {

/// The run settings line that remembers the last job directory.
constexpr const char* ClusterDirKey = "ClusterDirectory=";

QString RememberedClusterDir() {
    for (const std::string& line : AppState().RunSettings.OtherLines)
        if (line.rfind(ClusterDirKey, 0) == 0)
            return FromStd(line.substr(std::string(ClusterDirKey).size()));
    return {};
}

/// Keeps the directory in the run settings file for the next Run on Cluster and Collect.
void RememberClusterDir(const QString& dir) {
    std::vector<std::string>& lines = AppState().RunSettings.OtherLines;
    std::erase_if(lines, [](const std::string& l) { return l.rfind(ClusterDirKey, 0) == 0; });
    lines.push_back(ClusterDirKey + ToStd(dir));
    std::string error;
    if (!WriteRunSettings(ToStd(RunSettingsPath()), AppState().RunSettings, error))
        ShowMsg(FromStd(error), MsgKind::Error, true);
}

/// The key a table's job directory is known by in this session: its file name, else its deck.
QString TableKey(const TTable& table) {
    return FromStd(table.FileName.empty() ? table.DeckName.Text : table.FileName);
}

/// Whether the job in the directory was written for the table.
bool JobOfTable(const QString& dir, const TTable& table) {
    TClusterJobInfo info;
    std::string error;
    return !dir.isEmpty() && ReadClusterJobInfo(ToStd(dir), info, error) &&
           info.Deck == table.DeckName.Text && info.TableFile == table.FileName;
}

/// "n what" in words for the messages.
QString Count(int n, const char* what) {
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(what);
}

} // namespace

void TDORVANELFORM::RunOnCluster1Click() {
    const QPointer<TTableForm> tableForm = qobject_cast<TTableForm*>(AppState().TableForm.data());
    if (!tableForm || AppState().TableRunning)
        return;
    const TTable& table = tableForm->Table();
    const QString deck = FromStd(table.DeckName.Text);

    const auto known = clusterDirs_.find(TableKey(table));
    QString dir = known != clusterDirs_.end() ? known->second : RememberedClusterDir();
    if (dir.isEmpty())
        dir = QFileInfo(deck).absolutePath() + QStringLiteral("/cluster");
    TClusterRunDlg dialog(dir, EffectiveParallelRuns(AppState().RunSettings), this);
    if (dialog.exec() != QDialog::Accepted || !tableForm)
        return;
    dir = dialog.Directory();
    {
        // A job that still runs in the directory keeps it.
        TClusterJobInfo earlier;
        std::vector<TClusterRun> runs;
        std::string error;
        TClusterQueueState queue;
        QString queueError;
        if (ReadClusterJob(dir, earlier, runs, error) &&
            ClusterQueueState(earlier, dir, ReadClusterOutcomes(ToStd(dir), runs), queue, queueError) &&
            !queue.Finished()) {
            ShowMsg(ClusterJobName(earlier, dir) +
                        QStringLiteral(" has not finished; choose another directory."),
                    MsgKind::Error, true);
            return;
        }
    }

    const QPointer<TDocumentWindow> deckWindow = DeckWindowOf(deck);
    if (deckWindow && !SaveDeckBeforeTableRun(deckWindow, deck))
        return;
    QString before, after;
    if (auto* form = qobject_cast<TQUIVARForm*>(deckWindow.data()))
        FormCommands(form, deck, before, after);

    // The engine as a table run finds it; the nodes are given its absolute path.
    std::string exe;
    if (!EngineForTableRuns(exe))
        return;

    TClusterJobRequest request;
    request.Directory = ToStd(dir);
    request.EngineExe = ToStd(QFileInfo(FromStd(exe)).absoluteFilePath());
    request.MaxAtOnce = dialog.AtOnce();
    request.HostsFile = ToStd(dialog.HostsFile());
    request.TableFile = table.FileName;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    request.MaxArraySize = ClusterMaxArraySize();
    const TClusterJobResult job = WriteClusterJob(table, request);
    QApplication::restoreOverrideCursor();
    if (!job.Ok()) {
        ShowMsg(FromStd(job.Reason.empty() ? job.Message : job.Message + "\n\n" + job.Reason), MsgKind::Error,
                true);
        return;
    }
    clusterDirs_[TableKey(table)] = dir;
    RememberClusterDir(dir);

    const QString note = before.size() > 4 || after.size() > 4
                             ? QStringLiteral("\n\nThe form's before and after commands are not run by the "
                                              "cluster tasks.")
                             : QString();
    const TSubmitted submitted = SubmitClusterJob(dir);
    if (submitted.NoScheduler) {
        ShowMsg(QStringLiteral("The job of ") + Count(table.RunCount, "runs") +
                    QStringLiteral(" was written to ") + dir + QStringLiteral(" (") +
                    QLatin1String(ClusterSlurmScriptName) + QStringLiteral(", ") +
                    QLatin1String(ClusterParallelScriptName) + QStringLiteral(").\n\n") +
                    ClusterStartCommands(dir) + QStringLiteral("\n\nThen choose Collect Cluster Job.") + note,
                MsgKind::Information, false);
        return;
    }
    if (submitted.JobId.isEmpty()) {
        ShowMsg(submitted.Error, MsgKind::Error, true);
        return;
    }
    ShowMsg(ClusterSubmittedText(submitted, table.RunCount, dir) +
                QStringLiteral(".\n\nChoose Collect Cluster Job when it has finished.") +
                (submitted.Error.isEmpty() ? QString() : QStringLiteral("\n\n") + submitted.Error) + note,
            MsgKind::Information, false);
}

void TDORVANELFORM::Collect1Click() {
    const QPointer<TTableForm> tableForm = qobject_cast<TTableForm*>(AppState().TableForm.data());
    if (!tableForm || AppState().TableRunning)
        return;
    const TTable& table = tableForm->Table();
    const std::string deck = table.DeckName.Text;

    // The directory last used with this table, else one the user names.
    const auto known = clusterDirs_.find(TableKey(table));
    QString dir = known != clusterDirs_.end() ? known->second : QString();
    if (dir.isEmpty() && JobOfTable(RememberedClusterDir(), table))
        dir = RememberedClusterDir();
    if (dir.isEmpty()) {
        const auto chosen =
            ThePlatform().SelectDirectory(QStringLiteral("Job directory"), FromStd(DirPart(deck)));
        if (!chosen)
            return;
        dir = QDir::cleanPath(QFileInfo(*chosen).absoluteFilePath());
    }
    TClusterJobInfo info;
    std::string error;
    std::vector<TClusterRun> runs;
    if (!ReadClusterJob(dir, info, runs, error)) {
        ShowMsg(QStringLiteral("No job to collect in ") + dir + QStringLiteral(": ") + FromStd(error),
                MsgKind::Error, true);
        return;
    }
    if (info.Deck != deck) {
        ShowMsg(QStringLiteral("The job in ") + dir + QStringLiteral(" runs the deck ") + FromStd(info.Deck) +
                    QStringLiteral(", not the table's deck ") + FromStd(deck) + QStringLiteral("."),
                MsgKind::Error, true);
        return;
    }
    clusterDirs_[TableKey(table)] = dir;

    const std::vector<TClusterRunOutcome> outcomes = ReadClusterOutcomes(ToStd(dir), runs);
    TClusterQueueState queue;
    QString queueError;
    if (!ClusterQueueState(info, dir, outcomes, queue, queueError)) {
        ShowMsg(queueError, MsgKind::Error, true);
        return;
    }
    const QString name = ClusterJobName(info, dir);
    const std::map<int, std::string> accounted =
        queue.Finished() ? ClusterAccountedStates(info, dir) : std::map<int, std::string>{};
    int done = 0;
    for (const TClusterRunOutcome& o : outcomes)
        done += o.Outcome == TClusterRunOutcome::Done || o.Outcome == TClusterRunOutcome::Failed;
    if (!queue.Finished()) {
        ShowMsg(name + QStringLiteral(" has not finished: ") + Count(queue.Pending, "pending, ") +
                    Count(queue.Running, "running, ") + Count(done, "done of ") +
                    Count(static_cast<int>(runs.size()), "runs."),
                MsgKind::Information, false);
        return;
    }

    if (ClusterJobNotStarted(info, outcomes)) {
        ShowMsg(name + QStringLiteral(" has not started: no task has run.\n\n") + ClusterStartCommands(dir),
                MsgKind::Information, false);
        return;
    }

    // The runs' files replace those that the listing, log, output and plot windows show.
    if (!QueryKALMOSWindows({kindListingView, kindLogView, kindOutputView, kindPlot}))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The table's record of its latest run goes with the files it speaks of.
    const TClusterCollectResult collected =
        CollectClusterJob(ToStd(dir), runs, DirPart(deck), TTableRunService::TableFileOf(table));
    QApplication::restoreOverrideCursor();
    std::map<int, int> failed;
    std::map<int, QString> failedWhy;
    QStringList notRun;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TClusterRunOutcome& o = collected.Outcomes[i];
        if (o.Outcome == TClusterRunOutcome::Failed) {
            failed[runs[i].Run] = o.ExitCode;
            // An engine missing on the node is said as such, not as the shell's code 127.
            if (o.EngineNotFound)
                failedWhy[runs[i].Run] = ClusterRunFailedText(runs[i], o, info);
        } else if (o.Outcome != TClusterRunOutcome::Done) {
            const auto state = accounted.find(runs[i].Task);
            notRun << QString::number(runs[i].Run) +
                          (state == accounted.end() ? QString()
                                                    : QStringLiteral(" (") + FromStd(state->second) + ")");
        }
    }
    if (tableForm)
        tableForm->SetFailedRuns(failed, failedWhy);
    UpdateMenu();

    QString text =
        name + QStringLiteral(" collected: ") +
        Count(static_cast<int>(runs.size()) - static_cast<int>(failed.size()) - notRun.size(), "done, ") +
        Count(static_cast<int>(failed.size()), "failed, ") + Count(notRun.size(), "not run.");
    if (!notRun.isEmpty())
        text += QStringLiteral("\nNot run: ") + notRun.join(QStringLiteral(", "));
    if (const QString missing = ClusterEngineMissingText(runs, collected.Outcomes, info); !missing.isEmpty())
        text += QStringLiteral("\n") + missing;
    if (!collected.Error.empty()) {
        ShowMsg(text + QStringLiteral("\n\n") + FromStd(collected.Error), MsgKind::Error, true);
        return;
    }
    ShowMsg(text, MsgKind::Information, false);

    if (!collected.LastDone.empty() && !destroyed_) {
        // The Windows menu names the files of the last run as if its run deck lay beside the deck,
        // which it does for a moment when it is not there already.
        const QString local = FromStd(JoinPath(DirPart(deck), FileNamePart(collected.LastDone)));
        const bool copied = !QFileInfo::exists(local) && QFile::copy(FromStd(collected.LastDone), local);
        ShowRunFiles(local);
        if (copied)
            QFile::remove(local);
    }
    // The table's result quantities, from the files the runs left in the job directory.
    if (tableForm && !destroyed_)
        CollectTableResults(*tableForm, {}, dir);
}

} // namespace bramoli
