// The table verb of bramoli-batch: the runs of a table file without a window, several at a time as
// Run Table runs them, with a form deck's before and after commands around each run.
#pragma once

#include <iosfwd>
#include <string>

namespace bramoli {

/// Exit code of the table verb when a run failed or the runs were stopped.
inline constexpr int BatchRunsFailed = 3;

struct TBatchTableOptions {
    /// Engines at once; 0 takes the "Parallel runs" setting of the installation.
    int Jobs = 0;
};

/// Runs every run of the table in the deck's directory. The engine is found as for the run verb. The
/// run decks are removed when every run succeeded and kept otherwise. Failed runs are named on err;
/// with progress set, err also gets a progress line that is rewritten in place. SIGINT and SIGTERM
/// end the running engines and start no more. Returns 0 when every run succeeded, BatchRunsFailed when
/// a run failed or the runs were stopped, 1 after an error in the input (reported on err).
int RunTableBatch(const std::string& tableFile, const TBatchTableOptions& options, const std::string& programDir,
                  std::ostream& out, std::ostream& err, bool progress);

} // namespace bramoli
