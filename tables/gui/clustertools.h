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
    /// The job id; empty when the job was not submitted.
    QString JobId;
    /// Why sbatch refused (its message), or a job file that could not be updated.
    QString Error;
};

/// Submits the job written in the directory with "sbatch --parsable" and records its id and the time in
/// the job file.
TSubmitted SubmitClusterJob(const QString& dir);

/// A job written but never submitted nor started by hand: no job id and no run has begun. Collecting it
/// would only mark every run as not run.
bool ClusterJobNotStarted(const TClusterJobInfo& info, const std::vector<TClusterRunOutcome>& outcomes);

/// The two commands that start the job by hand, for a message.
QString ClusterStartCommands(const QString& dir);

/// "The job in DIR" or "Job ID", as the messages name a job.
QString ClusterJobName(const TClusterJobInfo& info, const QString& dir);

} // namespace bramoli
