// The scheduler's commands for a cluster job: submitting it with sbatch and asking squeue and sacct how
// its tasks are doing. Each command is started directly (no shell) in the job directory and waited
// for while the event loop runs; the window and the batch program share them.
#pragma once

#include "clusterjob.h"

#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace bramoli {

/// How a scheduler command ended.
struct TToolRun {
    bool Started = false;
    /// -1 when it crashed or did not end in time.
    int ExitCode = -1;
    QString Out, Err;
};

/// Runs the program with the arguments in the directory and waits for it (at most a minute).
TToolRun RunTool(const QString& program, const QStringList& arguments, const QString& workingDir);

/// The job in the directory with its runs; false with error when there is none.
bool ReadClusterJob(const QString& dir, TClusterJobInfo& info, std::vector<TClusterRun>& runs,
                    std::string& error);

/// What the scheduler still holds of the job; a job it no longer knows has finished. Without a job id
/// (a job started by hand) or without squeue, the tasks' own files tell which are running. False with
/// error when squeue fails for another reason.
bool ClusterQueueState(const TClusterJobInfo& info, const QString& dir,
                       const std::vector<TClusterRunOutcome>& outcomes, TClusterQueueState& queue,
                       QString& error);

/// The state sacct gives each task of a finished job, where the cluster keeps accounting (else empty).
std::map<int, std::string> ClusterAccountedStates(const TClusterJobInfo& info, const QString& dir);

/// The outcome of submitting a job.
struct TSubmitted {
    /// sbatch is not on the PATH: nothing was submitted.
    bool NoScheduler = false;
    /// The job id (the ids of its arrays separated by ","); empty when the job was not submitted.
    QString JobId;
    /// Why sbatch refused (its message), or a job file that could not be updated.
    QString Error;
};

/// The cluster's MaxArraySize by "scontrol show config"; DefaultSlurmMaxArraySize when scontrol is not
/// there or does not tell.
int ClusterMaxArraySize();

/// Submits the job written in the directory with "sbatch --parsable", as one job array or, for a table
/// larger than the cluster's arrays, as several that run one after the other, and records the ids and
/// the time in the job file. When an array after the first is refused, those submitted are cancelled.
TSubmitted SubmitClusterJob(const QString& dir);

/// "Submitted job ID (N runs) from DIR", or for several arrays "Submitted job ID1,ID2 (N runs in 2 job
/// arrays) from DIR".
QString ClusterSubmittedText(const TSubmitted& submitted, int runs, const QString& dir);

/// Why a failed run failed: its engine's exit code, or the engine not found on its node.
QString ClusterRunFailedText(const TClusterRun& run, const TClusterRunOutcome& outcome,
                             const TClusterJobInfo& info);

/// A line for each node on which the engine was not found, naming the runs; empty when none.
QString ClusterEngineMissingText(const std::vector<TClusterRun>& runs,
                                 const std::vector<TClusterRunOutcome>& outcomes,
                                 const TClusterJobInfo& info);

/// A job written but never submitted nor started by hand: no job id and no run has begun. Collecting it
/// would only mark every run as not run.
bool ClusterJobNotStarted(const TClusterJobInfo& info, const std::vector<TClusterRunOutcome>& outcomes);

/// The two commands that start the job by hand, for a message.
QString ClusterStartCommands(const QString& dir);

/// "The job in DIR" or "Job ID" (the ids of its arrays separated by ","), as the messages name a job.
QString ClusterJobName(const TClusterJobInfo& info, const QString& dir);

} // namespace bramoli
