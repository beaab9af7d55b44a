// The runs of a table as a job for a cluster: a directory on a shared file system that holds the run
// decks, copies of the input files the deck reads, a manifest of the runs, one task script that runs the
// engine on one run, a Slurm job-array script and a GNU parallel script, both calling the task script.
// Plain C++.
//
// Files of a job directory:
//   manifest.txt     "#" comment lines, then one line per run: task number, tab, run number, tab, run
//                    deck file name (a name without tabs or line ends); lines end with LF
//   run-task.sh      run-task.sh TASK: runs the engine on the run deck of the manifest's task, in the
//                    directory; writes run-R.started at its start and run-R.exit (the engine's exit code
//                    and a line end) when the engine has ended; exits with the engine's code. When the
//                    engine does not exist on the node, run-R.exit holds "not-found NODE" instead and the
//                    task exits with 127
//   slurm-job.sh     sbatch job array 0-(N-1)%M, started in the directory (sbatch slurm-job.sh there);
//                    array task I runs task OFFSET+I+1 (OFFSET its argument, 0 unless given), which
//                    writes task-T.out and task-T.err
//   slurm-submit.sh  only for a table larger than the cluster's job arrays (MaxArraySize): submits the
//                    tasks as several arrays, each after the one before has ended, and appends their
//                    ids to job.txt
//   parallel-job.sh  parallel-job.sh [HOSTS]: every task with GNU parallel on the SSH logins of HOSTS
//                    (default: the hosts file, whose line ":" means this machine), M at once
//   hosts            the default logins of parallel-job.sh, for the user to edit
//   job.txt          the bookkeeping: lines "Key=Value" (TClusterJobInfo)
// The engine path written into run-task.sh is absolute and must name the engine on every node. The
// before and after commands of a form deck are not run by the tasks: they are programs of the user's
// desktop, which a node need not have.
#pragma once

#include "tablemodel.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bramoli {

inline constexpr const char* ClusterManifestName = "manifest.txt";
inline constexpr const char* ClusterTaskScriptName = "run-task.sh";
inline constexpr const char* ClusterSlurmScriptName = "slurm-job.sh";
inline constexpr const char* ClusterSubmitScriptName = "slurm-submit.sh";
inline constexpr const char* ClusterParallelScriptName = "parallel-job.sh";
inline constexpr const char* ClusterHostsName = "hosts";
inline constexpr const char* ClusterJobFileName = "job.txt";

/// Slurm's MaxArraySize unless the cluster sets another: array indices 0 to 1000.
inline constexpr int DefaultSlurmMaxArraySize = 1001;

/// What a job is written from besides the table.
struct TClusterJobRequest {
    /// The job directory (absolute; made when missing).
    std::string Directory;
    /// The engine (absolute path).
    std::string EngineExe;
    /// The most tasks running at once.
    int MaxAtOnce = 1;
    /// The SSH login file parallel-job.sh uses without an argument; empty: the directory's hosts file.
    std::string HostsFile;
    /// The table's file name, for the bookkeeping (may be empty).
    std::string TableFile;
    /// The most tasks of one Slurm job array (the cluster's MaxArraySize): a larger table is submitted
    /// as several arrays.
    int MaxArraySize = DefaultSlurmMaxArraySize;
};

/// One run of a job: its task number, the table's run number and the run deck's file name.
struct TClusterRun {
    int Task = 0;
    int Run = 0;
    std::string RunDeck;
    bool operator==(const TClusterRun&) const = default;
};

/// The bookkeeping file of a job directory.
struct TClusterJobInfo {
    /// The scheduler's job id, or the ids of the job's arrays in their order separated by ","; empty until
    /// the job was submitted.
    std::string JobId;
    std::string TableFile;
    std::string Deck;
    int RunCount = 0;
    /// When it was written and when it was submitted: UTC, "2026-12-14T05:03:00Z".
    std::string Written;
    std::string Submitted;
    /// The input files copied into the directory: "Input=HASH NAME", the name relative to the
    /// directory and the hash (ClusterContentHash) of the content copied, by which collecting tells
    /// whether a run wrote the file.
    struct Input {
        std::string Name;
        std::string Hash;
        bool operator==(const Input&) const = default;
    };
    std::vector<Input> Inputs;
    /// The engine the tasks run (absolute).
    std::string Engine{};
    /// The most tasks running at once.
    int AtOnce = 1;
    /// The most tasks of one job array; 0 (a job file of an earlier version): one array of all.
    int ArrayTasks = 0;
};

/// The job ids of the job's arrays, in order.
std::vector<std::string> ClusterJobIds(const TClusterJobInfo& info);

/// One Slurm job array of a job: the tasks First to First+Count-1.
struct TClusterArray {
    int First = 1;
    int Count = 0;
    bool operator==(const TClusterArray&) const = default;
};

/// The job arrays of tasks tasks with at most maxArraySize each (0: one array of all).
std::vector<TClusterArray> ClusterArrays(int tasks, int maxArraySize);

/// The arguments of "sbatch" for each array of the job, submitted in the job directory in this order;
/// an array after the first is to wait for the one before (--dependency=afterany:ID, added by the
/// caller), so that no more than AtOnce tasks run at once.
std::vector<std::vector<std::string>> ClusterSbatchArguments(const TClusterJobInfo& info);

/// MaxArraySize from the output of "scontrol show config"; none when it is not there.
std::optional<int> ParseSlurmMaxArraySize(const std::string& scontrolOutput);

/// A hash of file content (64-bit FNV-1a as 16 hexadecimal digits).
std::string ClusterContentHash(const std::string& content);

/// The outcome of writing a job.
struct TClusterJobResult {
    std::vector<TClusterRun> Runs;
    /// The input files copied into the directory (their names there, relative).
    std::vector<std::string> Inputs;
    /// Why writing failed (and what the system said); empty on success.
    std::string Message;
    std::string Reason;
    bool Ok() const { return Message.empty(); }
};

/// The text as one word of a POSIX shell: in single quotes, a quote within written '\''.
std::string ShellQuoted(const std::string& text);

/// Writes the job for all runs of the table into the request's directory (see above). The scripts that
/// start the job (slurm-job.sh and parallel-job.sh) are written last, so that after a failure (a run
/// deck, a copy or a script that could not be written) none is there: every file written by this call
/// is removed again and the message says why.
TClusterJobResult WriteClusterJob(const TTable& table, const TClusterJobRequest& request);

/// The manifest's text for the runs.
std::string FormatClusterManifest(const std::vector<TClusterRun>& runs);
/// The runs of a manifest's text; false with error naming the line that is not a run.
bool ParseClusterManifest(const std::string& text, std::vector<TClusterRun>& runs, std::string& error);

std::string FormatClusterJobInfo(const TClusterJobInfo& info);
/// Reads the bookkeeping text; unknown keys are skipped; false with error for a line without "=" or a
/// run count that is no number.
bool ParseClusterJobInfo(const std::string& text, TClusterJobInfo& info, std::string& error);
/// The bookkeeping file of the directory: read, or written through the atomic writer.
bool ReadClusterJobInfo(const std::string& directory, TClusterJobInfo& info, std::string& error);
bool WriteClusterJobInfo(const std::string& directory, const TClusterJobInfo& info, std::string& error);

/// The current time as the bookkeeping writes it.
std::string ClusterTimeNow();

/// The job id of the output of "sbatch --parsable": "1234" or "1234;cluster" (a line end or blanks
/// around it allowed); none for anything else.
std::optional<std::string> ParseSbatchJobId(const std::string& output);

/// What the scheduler still holds of a job.
struct TClusterQueueState {
    int Pending = 0;
    int Running = 0;
    bool Finished() const { return Pending == 0 && Running == 0; }
};

/// The queue state from the output of squeue -h -r -j ID -o "%i|%T" (one line per array task).
TClusterQueueState ParseSqueueTasks(const std::string& output);

/// The state of each task of the job from the output of sacct -n -P -X -j IDS -o JobID,State
/// ("12_3|FAILED", array 12's index 3): task number to state ("FAILED", "CANCELLED" of "CANCELLED by 0"
/// and the like). Lines of another shape (a message that accounting is disabled) or of another job are
/// skipped.
std::map<int, std::string> ParseSacctTasks(const std::string& output, const TClusterJobInfo& info);

/// How one run of a job ended, by its exit-code file.
struct TClusterRunOutcome {
    enum State { NotRun, Running, Done, Failed } Outcome = NotRun;
    int ExitCode = 0;
    /// Failed because the engine was not found on the node (ExitCode 127).
    bool EngineNotFound = false;
    std::string Node;
};

/// The outcome of each run, in the order of runs: the exit-code file holds 0 (done), another code or
/// "not-found NODE" (failed); without it a run that has started is running, otherwise not run.
std::vector<TClusterRunOutcome> ReadClusterOutcomes(const std::string& directory,
                                                    const std::vector<TClusterRun>& runs);

/// The files a run of the job may write, as paths in the job directory: the listing, the log, the plot
/// file and the files its run deck assigns within the directory (inputs among them).
std::vector<std::string> ClusterRunFiles(const std::string& directory, const TClusterRun& run);

/// The outcome of collecting a job.
struct TClusterCollectResult {
    std::vector<TClusterRunOutcome> Outcomes;
    /// Files copied beside the deck.
    int Copied = 0;
    /// The run deck (in the job directory) of the last run, by run number, that ended well; empty for
    /// none.
    std::string LastDone;
    /// A copy that failed (names the file and the reason); empty when all went well.
    std::string Error;
};

/// Copies the files of every run that has an exit-code file beside the deck (deckDirectory), where a
/// run beside the deck would have left them. An assigned file that the job copied in as an input is
/// copied back only when the run changed it. Stops at the first copy that fails. For a job that has
/// ended: the temporaries that engines ended while writing left of every run's files in the job
/// directory ("SOLAR3.OUT.tmp-Ab12Cd") are removed, not copied.
/// With tableFile, the record of that table's latest run beside it (RunRecordFileName) is removed
/// before anything is copied: the files beside the deck are then the job's, not those the record speaks
/// of. When it cannot be removed nothing is copied and Error says why.
TClusterCollectResult CollectClusterJob(const std::string& directory, const std::vector<TClusterRun>& runs,
                                        const std::string& deckDirectory, const std::string& tableFile = {});

} // namespace bramoli
