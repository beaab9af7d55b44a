// The plan file kept beside a table file (STUDY.TBL -> STUDY.DOE): how the table's runs were drawn, so
// that the analysis knows the plan's structure and a plan can be drawn again. Plain C++.
//
// Text, lines ending CR LF, fields separated by a tab:
//   DESIGN 1
//   METHOD <factorial|lhs|sobol|morris|saltelli>
//   SIZE <runs, trajectories or base sample size>
//   LEVELS <levels>
//   SEED <seed>
//   SCRAMBLED <0|1>
//   MAXIMIN <0|1>
//   RUNS <first run> <number of runs>
//   VARIABLE <name> <min> <max> uniform
//   VARIABLE <name> <min> <max> normal <mean> <standard deviation>
//   VARIABLE <name> <min> <max> triangular <peak>
//   VARIABLE <name> <min> <max> levels <value> <value> ...
// Numbers are written in the shortest text that reads back as the same double, so a file read and
// written again gives the same bytes.
#pragma once

#include "samplingplan.h"

#include <string>
#include <string_view>

namespace bramoli {

/// A plan as drawn into a table: its settings and the table's runs it filled.
struct TPlanRecord {
    TPlanSettings Settings;
    int FirstRun = 1; ///< the table's run that holds the plan's first run
    int RunCount = 0; ///< the plan's runs, from FirstRun on
    bool operator==(const TPlanRecord&) const = default;
};

/// The plan file of a table file: its path up to the last "." of its file name, then ".DOE".
std::string PlanFileName(const std::string& tableFile);

/// The plan file's text; false with a message when a name is empty or holds a tab or line end, or a
/// number is not finite.
bool EncodePlanFile(const TPlanRecord& record, std::string& out, std::string& error);
/// Reads a plan file's text; false with fileName, the line and what is wrong.
bool DecodePlanFile(std::string_view text, const std::string& fileName, TPlanRecord& record,
                    std::string& error);
/// Reads the plan file at path (looked for under a name differing in letter case too); found tells
/// whether there is one (a missing file is no error).
bool ReadPlanFile(const std::string& path, TPlanRecord& record, bool& found, std::string& error);
/// Writes the plan file atomically.
bool WritePlanFile(const std::string& path, const TPlanRecord& record, std::string& error);

} // namespace bramoli
