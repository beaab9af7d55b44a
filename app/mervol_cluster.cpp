// The open table's runs on a cluster: Run on Cluster writes the job directory (run decks, input files,
// manifest, task script, Slurm and GNU parallel scripts) and submits it to Slurm when sbatch is on the
// PATH; Collect reads how the tasks are doing and, when none is left, brings the runs' files back beside
// the deck, where a run on this machine leaves them.
#include "mervol.h"

#include "clusterjob.h"
#include "clusterrundlg.h"
#include "lib1.h"
#include "paths.h"
#include "platform.h"
#include "qtconv.h"
#include "quivarform.h"
#include "readdft.h"
#include "runsettings.h"
#include "shellglobals.h"
#include "tableform.h"
#include "textio.h"
#include "tools.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace bramoli {

namespace {

/// The run settings line that remembers the last job directory.
constexpr const char* ClusterDirKey = "ClusterDirectory=";

/// How long a scheduler command may take before it counts as failed.
constexpr int ToolTimeoutMs = 60000;

struct TToolRun {
    bool Started = false;
    int ExitCode = -1;
    QString Out, Err;
};

/// Runs a scheduler command (no shell) in the directory and waits for it while the event loop runs.
TToolRun RunTool(const QString& program, const QStringList& arguments, const QString& workingDir) {
    TToolRun run;
    QProcess process;
    process.setWorkingDirectory(workingDir);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(ToolTimeoutMs, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        run.Err = process.errorString();
        return run;
    }
    run.Started = true;
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        run.Err = program + QStringLiteral(" did not answer within a minute.");
        return run;
    }
    run.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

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
        ShowMsg(FromStd(error), 0, true);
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

/// What the scheduler still holds of the job; a job it no longer knows has finished. Without a job id
/// (a job started by hand) or without squeue, the tasks' own files tell which are running. False with
/// error when squeue fails for another reason.
bool JobQueueState(const TClusterJobInfo& info, const QString& dir,
                   const std::vector<TClusterRunOutcome>& outcomes, TClusterQueueState& queue,
                   QString& error) {
    queue = {};
    const QString squeue = QStandardPaths::findExecutable(QStringLiteral("squeue"));
    if (info.JobId.empty() || squeue.isEmpty()) {
        for (const TClusterRunOutcome& o : outcomes)
            queue.Running += o.Outcome == TClusterRunOutcome::Running;
        return true;
    }
    const TToolRun q = RunTool(squeue,
                               {QStringLiteral("-h"), QStringLiteral("-r"), QStringLiteral("-j"),
                                FromStd(info.JobId), QStringLiteral("-o"), QStringLiteral("%i|%T")},
                               dir);
    if (q.ExitCode == 0)
        queue = ParseSqueueTasks(ToStd(q.Out));
    else if (!q.Err.contains(QStringLiteral("Invalid job id")))
        error = QStringLiteral("squeue cannot tell the state of job ") + FromStd(info.JobId) +
                QStringLiteral(":\n\n") + q.Err;
    return error.isEmpty();
}

/// How the messages name the job.
QString JobName(const TClusterJobInfo& info, const QString& dir) {
    return info.JobId.empty() ? QStringLiteral("The job in ") + dir
                              : QStringLiteral("Job ") + FromStd(info.JobId);
}

/// The job in the directory with its runs; false with error when there is none.
bool ReadJob(const QString& dir, TClusterJobInfo& info, std::vector<TClusterRun>& runs, std::string& error) {
    std::string manifest;
    return ReadClusterJobInfo(ToStd(dir), info, error) &&
           ReadWholeFile(JoinPath(ToStd(dir), ClusterManifestName), manifest, error) &&
           ParseClusterManifest(manifest, runs, error);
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
        if (ReadJob(dir, earlier, runs, error) &&
            JobQueueState(earlier, dir, ReadClusterOutcomes(ToStd(dir), runs), queue, queueError) &&
            !queue.Finished()) {
            ShowMsg(JobName(earlier, dir) + QStringLiteral(" has not finished; choose another directory."), 0,
                    true);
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
    if (!QFileInfo(FromStd(AppState().Settings.EngineDir)).isDir())
        AppState().Settings.EngineDir = ToStd(AppState().ProgramDir);
    std::string exe = EnginePath(AppState().Settings.EngineDir);
    if (!FileExistsUnquoted(exe)) {
        const auto chosen = ThePlatform().SelectDirectory(
            QStringLiteral("Directory of ") + QLatin1String(EngineFileName), QDir::currentPath());
        if (!chosen)
            return;
        AppState().Settings.EngineDir = ToStd(*chosen);
        exe = EnginePath(AppState().Settings.EngineDir);
    }

    TClusterJobRequest request;
    request.Directory = ToStd(dir);
    request.EngineExe = ToStd(QFileInfo(FromStd(exe)).absoluteFilePath());
    request.MaxAtOnce = dialog.AtOnce();
    request.HostsFile = ToStd(dialog.HostsFile());
    request.TableFile = table.FileName;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TClusterJobResult job = WriteClusterJob(table, request);
    QApplication::restoreOverrideCursor();
    if (!job.Ok()) {
        ShowMsg(FromStd(job.Reason.empty() ? job.Message : job.Message + "\n\n" + job.Reason), 0, true);
        return;
    }
    clusterDirs_[TableKey(table)] = dir;
    RememberClusterDir(dir);

    const QString note = before.size() > 4 || after.size() > 4
                             ? QStringLiteral("\n\nThe form's before and after commands are not run by the "
                                              "cluster tasks.")
                             : QString();
    const QString sbatch = QStandardPaths::findExecutable(QStringLiteral("sbatch"));
    if (sbatch.isEmpty()) {
        const QString quoted = FromStd(ShellQuoted(ToStd(dir)));
        ShowMsg(QStringLiteral("The job of ") + Count(table.RunCount, "runs") +
                    QStringLiteral(" was written to ") + dir + QStringLiteral(" (") +
                    QLatin1String(ClusterSlurmScriptName) + QStringLiteral(", ") +
                    QLatin1String(ClusterParallelScriptName) +
                    QStringLiteral(").\n\nStart it on Slurm with:\n  cd ") + quoted +
                    QStringLiteral(" && sbatch ") + QLatin1String(ClusterSlurmScriptName) +
                    QStringLiteral("\nor with GNU parallel on the hosts of ") +
                    QLatin1String(ClusterHostsName) + QStringLiteral(" with:\n  ") +
                    FromStd(ShellQuoted(JoinPath(ToStd(dir), ClusterParallelScriptName))) +
                    QStringLiteral("\n\nThen choose Collect.") + note,
                1, false);
        return;
    }

    const TToolRun submitted =
        RunTool(sbatch, {QStringLiteral("--parsable"), QLatin1String(ClusterSlurmScriptName)}, dir);
    const auto id = submitted.ExitCode == 0 ? ParseSbatchJobId(ToStd(submitted.Out)) : std::nullopt;
    if (!id) {
        ShowMsg(QStringLiteral("sbatch could not submit the job in ") + dir + QStringLiteral(":\n\n") +
                    (submitted.Err.isEmpty() ? submitted.Out.trimmed() : submitted.Err),
                0, true);
        return;
    }
    TClusterJobInfo info;
    std::string error;
    if (ReadClusterJobInfo(ToStd(dir), info, error)) {
        info.JobId = *id;
        info.Submitted = ClusterTimeNow();
        WriteClusterJobInfo(ToStd(dir), info, error);
    }
    ShowMsg(QStringLiteral("Submitted job ") + FromStd(*id) + QStringLiteral(" (") +
                Count(table.RunCount, "runs") + QStringLiteral(") from ") + dir +
                QStringLiteral(".\n\nChoose Collect when it has finished.") +
                (error.empty() ? QString() : QStringLiteral("\n\n") + FromStd(error)) + note,
            1, false);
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
    if (!ReadJob(dir, info, runs, error)) {
        ShowMsg(QStringLiteral("No job to collect in ") + dir + QStringLiteral(": ") + FromStd(error), 0,
                true);
        return;
    }
    if (info.Deck != deck) {
        ShowMsg(QStringLiteral("The job in ") + dir + QStringLiteral(" runs the deck ") + FromStd(info.Deck) +
                    QStringLiteral(", not the table's deck ") + FromStd(deck) + QStringLiteral("."),
                0, true);
        return;
    }
    clusterDirs_[TableKey(table)] = dir;

    const std::vector<TClusterRunOutcome> outcomes = ReadClusterOutcomes(ToStd(dir), runs);
    TClusterQueueState queue;
    QString queueError;
    if (!JobQueueState(info, dir, outcomes, queue, queueError)) {
        ShowMsg(queueError, 0, true);
        return;
    }
    const QString name = JobName(info, dir);
    std::map<int, std::string> accounted;
    const QString sacct = QStandardPaths::findExecutable(QStringLiteral("sacct"));
    if (queue.Finished() && !info.JobId.empty() && !sacct.isEmpty()) {
        // Accounting, where the cluster keeps it, tells why a task left no exit code.
        const TToolRun a =
            RunTool(sacct,
                    {QStringLiteral("-n"), QStringLiteral("-P"), QStringLiteral("-X"), QStringLiteral("-j"),
                     FromStd(info.JobId), QStringLiteral("-o"), QStringLiteral("JobID,State")},
                    dir);
        if (a.ExitCode == 0)
            accounted = ParseSacctTasks(ToStd(a.Out));
    }
    int done = 0;
    for (const TClusterRunOutcome& o : outcomes)
        done += o.Outcome == TClusterRunOutcome::Done || o.Outcome == TClusterRunOutcome::Failed;
    if (!queue.Finished()) {
        ShowMsg(name + QStringLiteral(" has not finished: ") + Count(queue.Pending, "pending, ") +
                    Count(queue.Running, "running, ") + Count(done, "done of ") +
                    Count(static_cast<int>(runs.size()), "runs."),
                1, false);
        return;
    }

    // The runs' files replace those that the listing, log, output and plot windows show.
    if (!QueryKALMOSWindows({kindListingView, kindLogView, kindOutputView, kindPlot}))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TClusterCollectResult collected = CollectClusterJob(ToStd(dir), runs, DirPart(deck));
    QApplication::restoreOverrideCursor();
    std::map<int, int> failed;
    QStringList notRun;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const TClusterRunOutcome& o = collected.Outcomes[i];
        if (o.Outcome == TClusterRunOutcome::Failed) {
            failed[runs[i].Run] = o.ExitCode;
        } else if (o.Outcome != TClusterRunOutcome::Done) {
            const auto state = accounted.find(runs[i].Task);
            notRun << QString::number(runs[i].Run) +
                          (state == accounted.end() ? QString()
                                                    : QStringLiteral(" (") + FromStd(state->second) + ")");
        }
    }
    if (tableForm)
        tableForm->SetFailedRuns(failed);
    UpdateMenu();

    QString text =
        name + QStringLiteral(" collected: ") +
        Count(static_cast<int>(runs.size()) - static_cast<int>(failed.size()) - notRun.size(), "done, ") +
        Count(static_cast<int>(failed.size()), "failed, ") + Count(notRun.size(), "not run.");
    if (!notRun.isEmpty())
        text += QStringLiteral("\nNot run: ") + notRun.join(QStringLiteral(", "));
    if (!collected.Error.empty()) {
        ShowMsg(text + QStringLiteral("\n\n") + FromStd(collected.Error), 0, true);
        return;
    }
    ShowMsg(text, 1, false);

    if (!collected.LastDone.empty() && !destroyed_) {
        // The Windows menu names the files of the last run as if its run deck lay beside the deck,
        // which it does for a moment when it is not there already.
        const QString local = FromStd(JoinPath(DirPart(deck), FileNamePart(collected.LastDone)));
        const bool copied = !QFileInfo::exists(local) && QFile::copy(FromStd(collected.LastDone), local);
        ShowRunFiles(local);
        if (copied)
            QFile::remove(local);
    }
}

} // namespace bramoli
