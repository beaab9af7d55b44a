// The texts that tell how table runs are doing: the progress window shows them, bramoli-batch writes
// them to its terminal.
#pragma once

#include <QString>

namespace bramoli {

/// "0:42", "12:05", "1:02:03" for a number of milliseconds (rounded up to whole seconds).
QString DurationText(qint64 ms);

/// "Runs done: 3 of 10, running: 2" and ", failed: 1" when runs failed.
QString RunCountsText(int done, int running, int failed, int total);

/// "About 1:05 left", or "Estimating the time left..." for msLeft below 0.
QString RunTimeText(qint64 msLeft);

/// Why a run failed: "Run 3 failed: the engine ended with code 7", or "... the engine crashed" for an
/// exit code below 0.
QString RunFailedText(int run, int exitCode);

} // namespace bramoli
