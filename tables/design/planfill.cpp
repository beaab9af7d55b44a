/*
 * Turns a deck constant into a default plan variable, and writes a drawn plan into a table's runs.
 * FillTableWithPlan first maps each plan variable to a table column by name; only when all of them
 * are found and the run limit holds does it change the table. It then resizes every variable's
 * values, sets the run count and alter range, and reports the runs it filled in record. Run values
 * are indexed from 1, so Values[r] belongs to run r.
 */
#include "planfill.h"

#include "lib1.h"

namespace bramoli {

TPlanVariable PlanVariableFor(const TFormVariable& constant) {
    TPlanVariable v;
    // The range comes from the description line, or from the constant's parsed value (0 when it
    // does not parse), which gives a range of width zero.
    v.Name = TrimmedBoth(constant.Name);
    if (HasDescribedRange(constant)) {
        v.Min = *constant.RangeMin;
        v.Max = *constant.RangeMax;
    } else {
        Real value = 0;
        if (!TryParseReal(constant.Value, value))
            value = 0;
        v.Min = v.Max = static_cast<double>(value);
    }
    // Mean and peak sit in the middle of the range, with a standard deviation of a quarter of its
    // width; for 10 to 30 this gives mean 20 and deviation 5.
    v.Mean = (v.Min + v.Max) / 2;
    v.StdDev = (v.Max - v.Min) / 4;
    v.Mode = v.Mean;
    // A zero-width range gives a deviation of 0, and the negated test also catches NaN; either is
    // replaced by 1.
    if (!(v.StdDev > 0))
        v.StdDev = 1;
    return v;
}

int TableVariableIndex(const TTable& table, const std::string& name) {
    // Compared upper-cased; the first variable that matches wins.
    const std::string key = UpperCase(name);
    for (std::size_t i = 0; i < table.Variables.size(); ++i)
        if (UpperCase(table.Variables[i].Name) == key)
            return static_cast<int>(i);
    return -1;
}

bool FillTableWithPlan(TTable& table, const TPlanSettings& settings, const TPlan& plan,
                       TPlanPlacement placement, TPlanRecord& record, std::string& error) {
    // All names are resolved before anything is touched, so an unknown name leaves the table
    // unchanged.
    std::vector<int> columns;
    for (const TPlanVariable& v : settings.Variables) {
        const int c = TableVariableIndex(table, v.Name);
        if (c < 0) {
            error = v.Name + " is not a variable of the table.";
            return false;
        }
        columns.push_back(c);
    }
    const std::size_t old = static_cast<std::size_t>(table.RunCount);
    // With 3 runs in the table and 5 plan runs: Append gives first = 3 and count = 8, filling runs
    // 4 to 8; Replace gives first = 0 and count = 5, filling runs 1 to 5.
    const std::size_t first = placement == TPlanPlacement::Append ? old : 0;
    const std::size_t count = first + plan.Values.size();
    if (count > static_cast<std::size_t>(TableMaxRuns)) {
        error = "A table holds at most " + std::to_string(TableMaxRuns) + " runs; the plan has " +
                std::to_string(plan.Values.size()) + " runs" +
                (first > 0 ? " after the table's " + std::to_string(first) : std::string()) + ".";
        return false;
    }
    for (TTableVariable& v : table.Variables) {
        const std::size_t from = placement == TPlanPlacement::Append ? old : 1;
        // Values the plan does not vary keep the table's last run (Append) or its first run
        // (Replace); an empty table uses TableEnterValue.
        const Real kept = old > 0 ? v.Values[from] : TableEnterValue;
        v.Values.resize(count + 1, kept);
        // Replace overwrites every run with the kept value, and may shrink the table, before the
        // plan's columns are written in.
        if (placement == TPlanPlacement::Replace)
            std::fill(v.Values.begin() + 1, v.Values.end(), kept);
    }
    for (std::size_t k = 0; k < columns.size(); ++k) {
        std::vector<Real>& values = table.Variables[static_cast<std::size_t>(columns[k])].Values;
        for (std::size_t r = 0; r < plan.Values.size(); ++r)
            values[first + r + 1] = static_cast<Real>(plan.Values[r][k]);
    }
    table.RunDeckNames.resize(count + 1);
    table.RunCount = static_cast<int>(count);
    table.AlterLastRun = table.RunCount;
    // The alter range is clamped into 1..RunCount, and never falls below 1.
    table.AlterFirstRun = std::max(1, std::min(table.AlterFirstRun, table.RunCount));
    table.Changed = true;
    record.Settings = settings;
    record.FirstRun = static_cast<int>(first) + 1;
    record.RunCount = static_cast<int>(plan.Values.size());
    return true;
}

} // namespace bramoli
