// Plots across the runs of a table: a result against a variable (one point per run), and one column of
// an output file of every run overlaid (one line per run). Plain C++; the plot window shows them.
#pragma once

#include "plotmodel.h"
#include "tableresults.h"

#include <string>

namespace bramoli {

/// The plot of result quantity against variable (both from 0): one point per run that has both a
/// result and a defined value, in run order, drawn with a line and open circles; axes scaled as the
/// plot setup proposes them. Points is 0 when no run has both.
TPlotDocument ResultPlot(const TTable& table, const std::vector<TResultQuantity>& quantities,
                         const TCollectedResults& results, int quantity, int variable);

/// The overlay of column `column` (against xColumn, empty: the file's first column) of the file the
/// deck names, one line per run whose file has both columns, legend "run N". Runs without the file or
/// a column are listed in skipped ("run 3: SOLAR3.OUT not found"). With the record of the latest table
/// run, only runs of it that ended on the values their rows hold now are drawn, and only from files
/// written since the run started.
struct TOverlayPlot {
    TPlotDocument Plot;
    std::vector<std::string> Skipped;
};
TOverlayPlot OverlayColumnPlot(const TTable& table, const std::string& file, const std::string& column,
                               const std::string& xColumn, const std::string& runDirectory = {},
                               const TTableRunRecord* record = nullptr);

/// The column names of the file the deck names as the runs (or the deck's own run) left it: from the
/// first run's file that can be read, else from the deck's own file; empty when none can be read.
std::vector<std::string> RunFileColumns(const TTable& table, const std::string& file,
                                        const std::string& runDirectory = {});

} // namespace bramoli
