// The table verb of bramoli-batch: the runs of a table file without a window, several at a time as
// Run Table runs them, with a form deck's before and after commands around each run.
#pragma once

#include <iosfwd>
#include <string>

namespace bramoli {

/// Exit code of the table verb when a run failed or the runs were stopped.
inline constexpr int BatchRunsFailed = 3;
/// Exit code of the table verb's collecting when the cluster job has not finished.
inline constexpr int BatchJobNotFinished = 4;

struct TBatchTableOptions {
    /// Engines (or cluster tasks) at once; 0 takes the "Parallel runs" setting of the installation.
    int Jobs = 0;
    /// Not empty: the runs are written as a cluster job into this directory (and submitted when sbatch
    /// is on the PATH) instead of run here.
    std::string ClusterDir;
    /// Not empty: the cluster job in this directory is collected instead.
    std::string CollectDir;
};

/// With ClusterDir: writes the table's runs as a cluster job there (Jobs tasks at once) and submits it
/// when sbatch is on the PATH; out names the job id, or the commands that start the job. With
/// CollectDir: when the job there has finished, copies its runs' files beside the deck and names the
/// failed runs (BatchJobNotFinished while tasks are pending or running; BatchRunsFailed when a run
/// failed or did not run). Otherwise:
/// runs every run of the table in the deck's directory. The engine is found as for the run verb. The
/// run decks are removed when every run succeeded and kept otherwise. Failed runs are named on err;
/// with progress set, err also gets a progress line that is rewritten in place. SIGINT and SIGTERM
/// end the running engines and start no more. Returns 0 when every run succeeded, BatchRunsFailed when
/// a run failed or the runs were stopped, 1 after an error in the input (reported on err).
int RunTableBatch(const std::string& tableFile, const TBatchTableOptions& options,
                  const std::string& programDir, std::ostream& out, std::ostream& err, bool progress);

} // namespace bramoli
