// Filling a table's runs from a sampling plan, and the plan variables a deck's constants suggest.
// Plain C++.
#pragma once

#include "deckconstants.h"
#include "planfile.h"
#include "samplingplan.h"
#include "tablemodel.h"

#include <string>
#include <vector>

namespace bramoli {

/// The plan variable for a deck constant: its range from its description line (min and max; both the
/// constant's value, or 0, when the line gives none), uniform.
TPlanVariable PlanVariableFor(const TFormVariable& constant);

/// Whether the constant's description line gives a range.
inline bool HasDescribedRange(const TFormVariable& constant) {
    return constant.RangeMin.has_value() && constant.RangeMax.has_value();
}

/// Whether the plan's runs take the place of the table's runs or follow them.
enum class TPlanPlacement { Replace, Append };

/// Puts the plan's values into the table's variables of the same names (letter case ignored): with
/// Replace the table then has the plan's runs, with Append they follow its runs. Table variables the
/// plan does not vary take the value of the table's first run (Replace) or last run (Append), "Enter
/// value" when there was none. Formats stay; the table is marked changed. record receives the settings
/// and the runs filled. False with the reason (and the table untouched) when a plan variable is no
/// table variable or the table would hold more than 9999 runs.
bool FillTableWithPlan(TTable& table, const TPlanSettings& settings, const TPlan& plan,
                       TPlanPlacement placement, TPlanRecord& record, std::string& error);

/// The index of the table's variable of that name (letter case ignored), -1 for none.
int TableVariableIndex(const TTable& table, const std::string& name);

} // namespace bramoli
