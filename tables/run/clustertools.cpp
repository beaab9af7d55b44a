/*
 * Wraps the Slurm commands squeue, sacct, scontrol, sbatch and scancel for one cluster job
 * directory, and builds the messages that name a job, its failed runs and the commands that start
 * it by hand. Every command goes through RunTool, which starts it without a shell and runs a local
 * event loop until the program ends, fails or a minute passes. The queue, accounting and
 * array-size queries fall back to empty or default answers when the tool is not on the PATH or the
 * job has no id. SubmitClusterJob writes the joined array ids into the job file, and the later
 * queries read them back from there.
 */
#include "clustertools.h"

#include "lib1.h"
#include "paths.h"
#include "qtconv.h"
#include "runtexts.h"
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

TToolRun RunTool(const QString& program, const QStringList& arguments, const QString& workingDir) {
    TToolRun run;
    QProcess process;
    process.setWorkingDirectory(workingDir);
    // The loop quits on whichever comes first: the finished signal, a process error, or the
    // one-minute timer.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(ToolTimeoutMs, &loop, &QEventLoop::quit);
    process.start(program, arguments);
    // If the program cannot be started, Started stays false and ExitCode stays -1, and Err holds
    // Qt's reason.
    if (!process.waitForStarted()) {
        run.Err = process.errorString();
        return run;
    }
    run.Started = true;
    // A program that has already ended emitted finished before the loop existed, so entering the
    // loop would only wait for the timer.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // Still running after the loop means the timer quit it; the program is killed and waited for
    // so the QProcess is not destroyed while it runs, and ExitCode stays -1.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        run.Err = program + QStringLiteral(" did not answer within a minute.");
        return run;
    }
    run.Out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    // A crash gives -1, because Qt's exit code carries no meaning after a crash.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

bool ReadClusterJob(const QString& dir, TClusterJobInfo& info, std::vector<TClusterRun>& runs,
                    std::string& error) {
    std::string manifest;
    // The steps short-circuit: the manifest is read only after the job info was read, and error
    // holds the message of the first step that failed.
    return ReadClusterJobInfo(ToStd(dir), info, error) &&
           ReadWholeFile(JoinPath(ToStd(dir), ClusterManifestName), manifest, error) &&
           ParseClusterManifest(manifest, runs, error);
}

bool ClusterQueueState(const TClusterJobInfo& info, const QString& dir,
                       const std::vector<TClusterRunOutcome>& outcomes, TClusterQueueState& queue,
                       QString& error) {
    // Reset first, so that every early return leaves zero counts rather than the caller's old
    // values.
    queue = {};
    const QString squeue = QStandardPaths::findExecutable(QStringLiteral("squeue"));
    if (info.JobId.empty() || squeue.isEmpty()) {
        // Without squeue, the count comes from the outcomes: for example Running, NotRun, Running
        // give Running 2, and the result is true.
        for (const TClusterRunOutcome& o : outcomes)
            queue.Running += o.Outcome == TClusterRunOutcome::Running;
        return true;
    }
    // -h drops the header, -r lists each array task on its own line, and -o prints the id and the
    // state separated by "|".
    const TToolRun q = RunTool(squeue,
                               {QStringLiteral("-h"), QStringLiteral("-r"), QStringLiteral("-j"),
                                FromStd(info.JobId), QStringLiteral("-o"), QStringLiteral("%i|%T")},
                               dir);
    // An "Invalid job id" answer means the scheduler no longer knows the job: queue stays empty,
    // no error is set, and the result is true.
    if (q.ExitCode == 0)
        queue = ParseSqueueTasks(ToStd(q.Out));
    else if (!q.Err.contains(QStringLiteral("Invalid job id")))
        error = QStringLiteral("squeue cannot tell the state of job ") + FromStd(info.JobId) +
                QStringLiteral(":\n\n") + q.Err;
    return error.isEmpty();
}

std::map<int, std::string> ClusterAccountedStates(const TClusterJobInfo& info, const QString& dir) {
    const QString sacct = QStandardPaths::findExecutable(QStringLiteral("sacct"));
    if (info.JobId.empty() || sacct.isEmpty())
        return {};
    // -n drops the header, -P separates fields with "|", -X leaves out job steps, and -o asks for
    // JobID and State.
    const TToolRun a =
        RunTool(sacct,
                {QStringLiteral("-n"), QStringLiteral("-P"), QStringLiteral("-X"), QStringLiteral("-j"),
                 FromStd(info.JobId), QStringLiteral("-o"), QStringLiteral("JobID,State")},
                dir);
    // A nonzero exit gives the same empty map as a cluster without accounting.
    return a.ExitCode == 0 ? ParseSacctTasks(ToStd(a.Out), info) : std::map<int, std::string>{};
}

int ClusterMaxArraySize() {
    const QString scontrol = QStandardPaths::findExecutable(QStringLiteral("scontrol"));
    if (scontrol.isEmpty())
        return DefaultSlurmMaxArraySize;
    const TToolRun config = RunTool(scontrol, {QStringLiteral("show"), QStringLiteral("config")}, QString());
    const auto size = config.ExitCode == 0 ? ParseSlurmMaxArraySize(ToStd(config.Out)) : std::nullopt;
    // A missing, unparsed or non-positive size falls back to the default; a parsed 0, for example,
    // gives DefaultSlurmMaxArraySize.
    return size && *size > 0 ? *size : DefaultSlurmMaxArraySize;
}

TSubmitted SubmitClusterJob(const QString& dir) {
    TSubmitted result;
    const QString sbatch = QStandardPaths::findExecutable(QStringLiteral("sbatch"));
    if (sbatch.isEmpty()) {
        result.NoScheduler = true;
        return result;
    }
    TClusterJobInfo info;
    std::string error;
    if (!ReadClusterJobInfo(ToStd(dir), info, error)) {
        result.Error = FromStd(error);
        return result;
    }
    // The arrays one after the other: each waits for the one before.
    QStringList ids;
    // Each element is the full sbatch argument list of one job array.
    for (const std::vector<std::string>& args : ClusterSbatchArguments(info)) {
        QStringList arguments;
        for (const std::string& a : args)
            arguments << FromStd(a);
        // After "--parsable --array=...".
        if (!ids.isEmpty())
            arguments.insert(2, QStringLiteral("--dependency=afterany:") + ids.last());
        const TToolRun submitted = RunTool(sbatch, arguments, dir);
        // A nonzero exit and output without a parsable id both count as a refusal.
        const auto id = submitted.ExitCode == 0 ? ParseSbatchJobId(ToStd(submitted.Out)) : std::nullopt;
        if (!id) {
            result.Error = QStringLiteral("sbatch could not submit the job in ") + dir +
                           QStringLiteral(":\n\n") +
                           (submitted.Err.isEmpty() ? submitted.Out.trimmed() : submitted.Err);
            // A part of the job would only be collected as runs that did not run.
            if (!ids.isEmpty()) {
                // All earlier ids are passed as scancel arguments in one call; its own result is
                // not examined.
                RunTool(QStandardPaths::findExecutable(QStringLiteral("scancel")), ids, dir);
                result.Error += QStringLiteral("\n\nThe job arrays submitted before it (") +
                                ids.join(QStringLiteral(", ")) + QStringLiteral(") were cancelled.");
            }
            return result;
        }
        ids << FromStd(*id);
    }
    // For example, ids 101 and 102 become "101,102", the form that ClusterJobName and
    // ClusterSubmittedText show.
    result.JobId = ids.join(QLatin1Char(','));
    info.JobId = ToStd(result.JobId);
    info.Submitted = ClusterTimeNow();
    // When the write fails, JobId is set and Error is set too, so the caller sees a submitted job
    // whose job file was not updated.
    if (!WriteClusterJobInfo(ToStd(dir), info, error))
        result.Error = FromStd(error);
    return result;
}

QString ClusterSubmittedText(const TSubmitted& submitted, int runs, const QString& dir) {
    // The number of arrays is the number of commas plus one: "101,102" gives 2 and "101" gives 1.
    const qsizetype arrays = submitted.JobId.count(QLatin1Char(',')) + 1;
    return QStringLiteral("Submitted job ") + submitted.JobId + QStringLiteral(" (") + QString::number(runs) +
           QStringLiteral(" runs") +
           (arrays > 1 ? QStringLiteral(" in ") + QString::number(arrays) + QStringLiteral(" job arrays")
                       : QString()) +
           QStringLiteral(") from ") + dir;
}

QString ClusterRunFailedText(const TClusterRun& run, const TClusterRunOutcome& outcome,
                             const TClusterJobInfo& info) {
    if (!outcome.EngineNotFound)
        return RunFailedText(run.Run, outcome.ExitCode);
    return QStringLiteral("Run %1 failed: the engine %2 was not found on node %3")
        .arg(run.Run)
        .arg(FromStd(info.Engine))
        .arg(FromStd(outcome.Node));
}

QString ClusterEngineMissingText(const std::vector<TClusterRun>& runs,
                                 const std::vector<TClusterRunOutcome>& outcomes,
                                 const TClusterJobInfo& info) {
    // Keying by node name gives one line per node, sorted by name; runs and outcomes are paired by
    // index, and entries beyond the shorter vector are ignored.
    std::map<std::string, QStringList> byNode;
    for (std::size_t i = 0; i < runs.size() && i < outcomes.size(); ++i)
        if (outcomes[i].EngineNotFound)
            byNode[outcomes[i].Node] << QString::number(runs[i].Run);
    QStringList lines;
    // For example, node n1 with runs 3 and 7 gives "The engine E was not found on node n1 (runs 3,
    // 7)."
    for (const auto& [node, numbers] : byNode)
        lines << QStringLiteral("The engine %1 was not found on node %2 (%3 %4).")
                     .arg(FromStd(info.Engine), FromStd(node),
                          numbers.size() == 1 ? QStringLiteral("run") : QStringLiteral("runs"),
                          numbers.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

bool ClusterJobNotStarted(const TClusterJobInfo& info, const std::vector<TClusterRunOutcome>& outcomes) {
    // all_of is true for empty outcomes, so a job with no id and no outcomes counts as not
    // started.
    return info.JobId.empty() &&
           std::all_of(outcomes.begin(), outcomes.end(),
                       [](const TClusterRunOutcome& o) { return o.Outcome == TClusterRunOutcome::NotRun; });
}

QString ClusterStartCommands(const QString& dir) {
    const std::string submit = JoinPath(ToStd(dir), ClusterSubmitScriptName);
    // A table larger than one job array of the cluster goes in parts.
    const QString slurm = FileExistsUnquoted(submit)
                              ? QStringLiteral("Start it on Slurm (in several job arrays) with:\n  ") +
                                    FromStd(ShellQuoted(submit))
                              : QStringLiteral("Start it on Slurm with:\n  cd ") +
                                    FromStd(ShellQuoted(ToStd(dir))) + QStringLiteral(" && sbatch ") +
                                    QLatin1String(ClusterSlurmScriptName);
    return slurm + QStringLiteral("\nor with GNU parallel on the hosts of ") +
           QLatin1String(ClusterHostsName) + QStringLiteral(" with:\n  ") +
           FromStd(ShellQuoted(JoinPath(ToStd(dir), ClusterParallelScriptName)));
}

QString ClusterJobName(const TClusterJobInfo& info, const QString& dir) {
    return info.JobId.empty() ? QStringLiteral("The job in ") + dir
                              : QStringLiteral("Job ") + FromStd(info.JobId);
}

} // namespace bramoli
