/*
 * Runs the Slurm commands sbatch, squeue and sacct for a cluster job, and reads the files that
 * describe the job. RunTool is the single path to a process. Each caller first looks its command
 * up on the PATH, then RunTool starts it without a shell in the job directory and waits in a local
 * event loop for at most ToolTimeoutMs. The other functions build each command's arguments and
 * pass its standard output to ParseSqueueTasks, ParseSacctTasks or ParseSbatchJobId. A missing
 * scheduler or a failed command becomes an empty result or an error text.
 */
#include "clustertools.h"

#include "paths.h"
#include "qtconv.h"
#include "textio.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace bramoli {

namespace {

/// How long a scheduler command may take before it counts as failed.
constexpr int ToolTimeoutMs = 60000;

} // namespace

// The loop quits on whichever comes first: the process finishing, a process error or the timer.
// The timer is tied to the loop as its context, so it is dropped when the loop goes out of scope.
TToolRun RunTool(const QString& program, const QStringList& arguments, const QString& workingDir) {
    TToolRun run;
    QProcess process;
    process.setWorkingDirectory(workingDir);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(ToolTimeoutMs, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    // A program that cannot be started returns at once with Started false, ExitCode -1 and Qt's
    // error text in Err.
    if (!process.waitForStarted()) {
        run.Err = process.errorString();
        return run;
    }
    run.Started = true;
    // The loop is entered only while the process still runs; one that has already ended needs no
    // wait.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // If the process is still running here, the timer ended the loop. The process is killed and
    // waited for before the QProcess goes out of scope, and the result keeps ExitCode -1.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        run.Err = program + QStringLiteral(" did not answer within a minute.");
        return run;
    }
    // Output is decoded in the local 8-bit encoding. Only the error text is trimmed, so the
    // parsers see standard output exactly as written.
    run.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // An abnormal end gives -1 instead of its exit code, so only a clean exit with code 0 counts
    // as success to the callers.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

// The && chain reads the manifest only after the job info succeeded and parses it only after it
// was read, so error holds the first failure.
bool ReadClusterJob(const QString& dir, TClusterJobInfo& info, std::vector<TClusterRun>& runs,
                    std::string& error) {
    std::string manifest;
    return ReadClusterJobInfo(ToStd(dir), info, error) &&
           ReadWholeFile(JoinPath(ToStd(dir), ClusterManifestName), manifest, error) &&
           ParseClusterManifest(manifest, runs, error);
}

bool ClusterQueueState(const TClusterJobInfo& info, const QString& dir,
                       const std::vector<TClusterRunOutcome>& outcomes, TClusterQueueState& queue,
                       QString& error) {
    // queue is reset first, so no return path leaves counts from an earlier call.
    queue = {};
    const QString squeue = QStandardPaths::findExecutable(QStringLiteral("squeue"));
    // With no job id (a job started by hand) or no squeue, running tasks are counted from the
    // outcomes instead. For example, outcomes Running, NotRun, Running give Running == 2. This
    // path always returns true.
    if (info.JobId.empty() || squeue.isEmpty()) {
        for (const TClusterRunOutcome& o : outcomes)
            queue.Running += o.Outcome == TClusterRunOutcome::Running;
        return true;
    }
    // -h drops the header and -r lists each array task on its own line. -o prints the id and state
    // joined by '|', the form ParseSqueueTasks reads.
    const TToolRun q = RunTool(squeue,
                               {QStringLiteral("-h"), QStringLiteral("-r"), QStringLiteral("-j"),
                                FromStd(info.JobId), QStringLiteral("-o"), QStringLiteral("%i|%T")},
                               dir);
    // An "Invalid job id" answer means Slurm no longer knows the job: queue stays empty and no
    // error is set. Any other failure puts squeue's message into error.
    if (q.ExitCode == 0)
        queue = ParseSqueueTasks(ToStd(q.Out));
    else if (!q.Err.contains(QStringLiteral("Invalid job id")))
        error = QStringLiteral("squeue cannot tell the state of job ") + FromStd(info.JobId) +
                QStringLiteral(":\n\n") + q.Err;
    return error.isEmpty();
}

std::map<int, std::string> ClusterAccountedStates(const TClusterJobInfo& info, const QString& dir) {
    const QString sacct = QStandardPaths::findExecutable(QStringLiteral("sacct"));
    // With no job id or no sacct on the PATH the result is an empty map, the same as a cluster
    // without accounting or a failed sacct.
    if (info.JobId.empty() || sacct.isEmpty())
        return {};
    // -n drops the header, -P separates fields with '|', and -X keeps only allocation lines,
    // leaving out job steps.
    const TToolRun a =
        RunTool(sacct,
                {QStringLiteral("-n"), QStringLiteral("-P"), QStringLiteral("-X"), QStringLiteral("-j"),
                 FromStd(info.JobId), QStringLiteral("-o"), QStringLiteral("JobID,State")},
                dir);
    return a.ExitCode == 0 ? ParseSacctTasks(ToStd(a.Out)) : std::map<int, std::string>{};
}

TSubmitted SubmitClusterJob(const QString& dir) {
    TSubmitted result;
    const QString sbatch = QStandardPaths::findExecutable(QStringLiteral("sbatch"));
    if (sbatch.isEmpty()) {
        result.NoScheduler = true;
        return result;
    }
    // --parsable makes sbatch print the job id rather than a sentence. It runs in dir so the bare
    // script name resolves there.
    const TToolRun submitted =
        RunTool(sbatch, {QStringLiteral("--parsable"), QLatin1String(ClusterSlurmScriptName)}, dir);
    const auto id = submitted.ExitCode == 0 ? ParseSbatchJobId(ToStd(submitted.Out)) : std::nullopt;
    if (!id) {
        // The message uses sbatch's standard error and falls back to its trimmed standard output
        // when that is empty.
        result.Error = QStringLiteral("sbatch could not submit the job in ") + dir + QStringLiteral(":\n\n") +
                       (submitted.Err.isEmpty() ? submitted.Out.trimmed() : submitted.Err);
        return result;
    }
    result.JobId = FromStd(*id);
    TClusterJobInfo info;
    std::string error;
    // The job is already submitted at this point. If the job file cannot be read or written, JobId
    // stays set and the failure goes into Error, so the caller learns both.
    if (ReadClusterJobInfo(ToStd(dir), info, error)) {
        info.JobId = *id;
        info.Submitted = ClusterTimeNow();
        WriteClusterJobInfo(ToStd(dir), info, error);
    }
    result.Error = FromStd(error);
    return result;
}

bool ClusterJobNotStarted(const TClusterJobInfo& info, const std::vector<TClusterRunOutcome>& outcomes) {
    // An empty outcome list makes all_of true, so a job with no id and no runs counts as not
    // started.
    return info.JobId.empty() &&
           std::all_of(outcomes.begin(), outcomes.end(),
                       [](const TClusterRunOutcome& o) { return o.Outcome == TClusterRunOutcome::NotRun; });
}

QString ClusterStartCommands(const QString& dir) {
    // The directory and the script path are shell-quoted, so a directory whose name has spaces
    // still pastes as one word.
    return QStringLiteral("Start it on Slurm with:\n  cd ") + FromStd(ShellQuoted(ToStd(dir))) +
           QStringLiteral(" && sbatch ") + QLatin1String(ClusterSlurmScriptName) +
           QStringLiteral("\nor with GNU parallel on the hosts of ") + QLatin1String(ClusterHostsName) +
           QStringLiteral(" with:\n  ") +
           FromStd(ShellQuoted(JoinPath(ToStd(dir), ClusterParallelScriptName)));
}

// Gives "Job " plus the id once the job is submitted, else "The job in " plus the directory.
QString ClusterJobName(const TClusterJobInfo& info, const QString& dir) {
    return info.JobId.empty() ? QStringLiteral("The job in ") + dir
                              : QStringLiteral("Job ") + FromStd(info.JobId);
}

} // namespace bramoli
