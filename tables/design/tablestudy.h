// A table as a study: a new table drawn from a plan for a deck, and the runs of a table with their
// collected results as the input of the sensitivity analysis. Plain C++.
#pragma once

#include "planfill.h"
#include "sensitivity.h"
#include "tableresults.h"

#include <optional>
#include <string>

namespace bramoli {

/// Digits a variable of a designed table is written to run decks with (the automatic format): enough
/// that the runs use the plan's values, not values rounded to the 4 digits the grid shows.
inline constexpr int DesignedTableDigits = 10;

/// A new table for the deck whose variables are the plan's, filled with the drawn plan (record tells
/// which runs). False with the reason when the plan cannot be drawn or does not fit a table.
bool NewTableFromPlan(const std::string& deck, const TPlanSettings& settings, TTable& table,
                      TPlanRecord& record, std::string& error);

/// The sensitivity input of a table from its results file: the variables' values each run used (the
/// file's variable columns) and its results; runs whose variable values are missing give no results.
/// False with fileName and the reason when the file's columns or rows do not match the table.
bool StudyInputFromResults(const TTable& table, const TResultsCsv& csv, const std::string& fileName,
                           const std::optional<TPlanRecord>& plan, TSensitivityInput& input,
                           std::string& error);

/// Reads the table file, its plan file (when there is one) and its results file into input.
bool ReadTableStudy(const std::string& tableFile, TTable& table, TSensitivityInput& input,
                    std::string& error);

} // namespace bramoli
