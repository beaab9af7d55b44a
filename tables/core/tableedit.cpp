/*
 * Carries out the table dialogs' edits: filling a run range of one variable, inserting or deleting
 * runs, and checking a run count. It also builds and moves the new-table dialog's two parameter
 * lists, after which SetTableVariables rebuilds the table's columns from the chosen names. Entry
 * texts are parsed here, and a failure returns an error code, or a message where one is built,
 * without changing any value. InsertDeleteRuns rebuilds each column with RunCount + 1 entries,
 * indexed by run number, and keeps entry 0 apart from the runs. The list moves return the row to
 * select in the list that items left, or -1 when that list is empty.
 */
#include "tableedit.h"

#include <algorithm>

namespace bramoli {

// ---- Alter dialog -------------------------------------------------------------------------------

TFillResult FillTable(TTable& table, const TFillRequest& request) {
    // Every early return reports no runs filled.
    const auto fail = [](TFillError e) { return TFillResult{e, 0}; };
    const std::optional<int> firstRun = ParseInteger(request.FirstRun);
    if (!firstRun)
        return fail(TFillError::FirstRun);
    // A first run below 1 is raised to 1; one past the last run is an error rather than clamped.
    const int first = std::max(*firstRun, 1);
    if (first > table.RunCount)
        return fail(TFillError::FirstRun);
    // Stored before the other fields are checked, so the dialog's first run is remembered even
    // when a later field fails.
    table.AlterFirstRun = first;

    const std::optional<int> lastRun = ParseInteger(request.LastRun);
    if (!lastRun)
        return fail(TFillError::LastRun);
    // The last run is cut to RunCount and never falls below first: with 10 runs and first 4, a
    // last of 50 gives 10 and a last of 2 gives 4.
    const int last = std::max(std::min(*lastRun, table.RunCount), first);
    table.AlterLastRun = last;

    Real firstValue = 0, secondValue = 0;
    // Without SetValues the value texts are not parsed at all, since the range is only reset to
    // Enter value.
    if (request.SetValues) {
        if (!ParseRealInf(request.FirstValue, firstValue))
            return fail(TFillError::FirstValue);
        if (!ParseRealInf(request.SecondValue, secondValue))
            return fail(TFillError::SecondValue);
    }
    // The variable is checked after the texts, so a bad text is reported first.
    if (request.Variable < 0 || static_cast<std::size_t>(request.Variable) >= table.Variables.size())
        return fail(TFillError::NoVariable);

    auto& values = table.Variables[static_cast<std::size_t>(request.Variable)].Values;
    Real x = firstValue;
    for (int r = first; r <= last; ++r) {
        const auto i = static_cast<std::size_t>(r);
        if (!request.SetValues) {
            values[i] = TableEnterValue;
            continue;
        }
        values[i] = x;
        switch (request.Mode) {
        case TAlterMode::Increment:
            x += secondValue;
            break;
        case TAlterMode::Multiplier:
            x *= secondValue;
            break;
        // Steps evenly so that run last gets the second value: first 2 and second 10 over runs
        // 3..7 add 8 / 4 = 2 each time, giving 2, 4, 6, 8, 10.
        case TAlterMode::LastValue:
            // One run alone simply gets the first value.
            if (last != first)
                x += (secondValue - firstValue) / static_cast<Real>(last - first);
            break;
        }
    }
    table.Changed = true;
    // The count is of runs in the range, whether they were set or reset.
    return {TFillError::None, last - first + 1};
}

// ---- Insert or delete runs ----------------------------------------------------------------------

TRunsResult InsertDeleteRuns(TTable& table, const TRunsRequest& request) {
    TRunsResult result;
    const std::optional<int> rows = ParseInteger(request.Rows);
    if (!rows) {
        result.Error = TRunsError::Rows;
        return result;
    }
    // Widened to long long so that a large row count cannot overflow when it is added to the run
    // count.
    const long long n = request.Insert ? *rows : -static_cast<long long>(*rows);
    const long long count = table.RunCount;
    const long long newCount = count + n;
    // Deleting as many runs as the table has, or more, stores nothing; the caller is told to close
    // the table instead.
    if (newCount <= 0) {
        result.CloseTable = true;
        return result;
    }
    if (newCount > TableMaxRuns) {
        result.Error = TRunsError::TooManyRuns;
        result.Message = "A table holds at most " + std::to_string(TableMaxRuns) + " runs; this one has " +
                         std::to_string(count) + ", so no more than " + std::to_string(TableMaxRuns - count) +
                         " can be inserted.";
        return result;
    }
    // p is the number of runs before the change point; AtBottom uses count, so an insert there
    // appends.
    long long p = 0;
    switch (request.Position) {
    case TRunsPosition::AtTop:
        p = 0;
        break;
    case TRunsPosition::AtBottom:
        p = count;
        break;
    case TRunsPosition::AfterRow: {
        const std::optional<int> after = ParseInteger(request.AfterRow);
        if (!after || *after < 0 || *after > count) {
            result.Error = TRunsError::AfterRow;
            // An unparsable text gives the error with no message; only an out-of-range number gets
            // one.
            if (after)
                result.Message =
                    "\"After row\" must be a row number from 0 to " + std::to_string(count) + ".";
            return result;
        }
        p = *after;
        break;
    }
    }

    const auto N = static_cast<std::size_t>(newCount);
    for (TTableVariable& v : table.Variables) {
        // Each column is rebuilt at the new size and filled with Enter value, so inserted runs
        // need no separate step; entry 0 is carried over unchanged.
        std::vector<Real> values(N + 1, TableEnterValue);
        values[0] = v.Values[0];
        // Runs 1..p stay where they are, and min keeps a deletion near the end in range: with 5
        // runs, p 4 and 2 deleted, runs 1..3 are kept and runs 4 and 5 go.
        const auto kept = static_cast<std::size_t>(std::min<long long>(p, newCount));
        std::copy(v.Values.begin() + 1, v.Values.begin() + 1 + static_cast<std::ptrdiff_t>(kept),
                  values.begin() + 1);
        if (n >= 0) {
            // Runs p + 1 .. p + n stay "Enter value"; the later ones move down by n.
            for (std::size_t r = static_cast<std::size_t>(p + n) + 1; r <= N; ++r)
                values[r] = v.Values[r - static_cast<std::size_t>(n)];
        } else {
            // Deleting closes the gap: with 5 runs, p 1 and 2 deleted, new runs 2 and 3 are old
            // runs 4 and 5.
            for (std::size_t r = static_cast<std::size_t>(p) + 1; r <= N; ++r)
                values[r] = v.Values[r + static_cast<std::size_t>(-n)];
        }
        v.Values = std::move(values);
    }
    table.RunDeckNames.resize(N + 1);
    table.RunCount = static_cast<int>(newCount);
    // The alter range is reset to end at the last run, and its first run is pulled back inside the
    // table.
    table.AlterLastRun = table.RunCount;
    table.AlterFirstRun = std::min(table.AlterFirstRun, table.RunCount);
    table.Changed = true;
    return result;
}

std::optional<int> ParseRunCount(const std::string& text, std::string& message) {
    const std::optional<int> n = ParseInteger(text);
    if (!n) {
        message = "'" + text + "' is not a valid whole number.";
        return std::nullopt;
    }
    if (*n < 1 || *n > TableMaxRuns) {
        message = "The number of runs must be between 1 and " + std::to_string(TableMaxRuns) + ".";
        return std::nullopt;
    }
    message.clear();
    return n;
}

// ---- The parameter lists of the new-table dialog -------------------------------------------------

namespace {

/// The source list's order: letters compared without regard to case, then as they are.
bool SortsBefore(const TTableItem& a, const TTableItem& b) {
    // Compares case-insensitively first, then by exact text, so names that differ only in case
    // still get a fixed order.
    const std::string ua = UpperCase(a.Name), ub = UpperCase(b.Name);
    return ua != ub ? ua < ub : a.Name < b.Name;
}

void InsertSorted(std::vector<TTableItem>& list, TTableItem item) {
    // upper_bound places the item after every entry that sorts equal to it.
    const auto at = std::upper_bound(list.begin(), list.end(), item, SortsBefore);
    list.insert(at, std::move(item));
}

TTableItem ItemOf(const TFormVariable& c) {
    return {c.Name, c.RangeText, c.Label};
}

/// A constant's name as a table variable holds it.
std::string VariableName(const std::string& name) {
    // Table variables hold at most TableVariableNameMax characters, so constants are matched to
    // them by this cut name.
    return name.substr(0, TableVariableNameMax);
}

} // namespace

TTableLists NewTableLists(const TDeckConstantList& constants) {
    TTableLists lists;
    for (const TFormVariable& c : constants) {
        // Constants without a name are never offered.
        if (!c.Name.empty())
            lists.Source.push_back(ItemOf(c));
    }
    std::stable_sort(lists.Source.begin(), lists.Source.end(), SortsBefore);
    return lists;
}

TTableLists VariableLists(const TTable& table, const TDeckConstantList& constants) {
    TTableLists lists;
    for (const TTableVariable& v : table.Variables) {
        // Each table variable takes its range and label from the first constant whose cut name
        // matches; a variable without a match shows only its name.
        const auto c = std::find_if(constants.begin(), constants.end(),
                                    [&](const TFormVariable& f) { return VariableName(f.Name) == v.Name; });
        lists.Destination.push_back(c == constants.end() ? TTableItem{v.Name, {}, {}}
                                                         : TTableItem{v.Name, c->RangeText, c->Label});
    }
    for (const TFormVariable& c : constants) {
        if (c.Name.empty())
            continue;
        const bool inTable =
            std::any_of(table.Variables.begin(), table.Variables.end(),
                        [&](const TTableVariable& v) { return v.Name == VariableName(c.Name); });
        // Constants already in the table stay out of the source list, so no name is offered twice.
        if (!inTable)
            lists.Source.push_back(ItemOf(c));
    }
    std::stable_sort(lists.Source.begin(), lists.Source.end(), SortsBefore);
    return lists;
}

int MoveSelected(TTableLists& lists, bool toTable, const std::vector<int>& selected) {
    auto& from = toTable ? lists.Source : lists.Destination;
    auto& to = toTable ? lists.Destination : lists.Source;
    std::vector<int> rows;
    for (int i : selected) {
        // Indexes outside the list are dropped and duplicates removed, so each entry moves once.
        if (i >= 0 && static_cast<std::size_t>(i) < from.size())
            rows.push_back(i);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return from.empty() ? -1 : 0;
    // From the bottom upwards, so that the entries reach the table list in reverse order.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        // Working from the bottom up keeps the lower indexes valid while erasing; rows 1 and 3
        // moved to the table are appended as 3, then 1, while the source list puts each back in
        // its sorted place.
        TTableItem item = std::move(from[static_cast<std::size_t>(*it)]);
        from.erase(from.begin() + *it);
        if (toTable)
            to.push_back(std::move(item));
        else
            InsertSorted(to, std::move(item));
    }
    if (from.empty())
        return -1;
    // The row to select is the topmost moved row's index, clamped to the list: from 5 items,
    // moving rows 1 and 3 leaves 3 items and selects row 1.
    return std::min(rows.front(), static_cast<int>(from.size()) - 1);
}

int MoveAll(TTableLists& lists, bool toTable) {
    auto& from = toTable ? lists.Source : lists.Destination;
    auto& to = toTable ? lists.Destination : lists.Source;
    // Moving all into the table keeps the source list's order; moving all back inserts each item
    // in its sorted place.
    for (TTableItem& item : from) {
        if (toTable)
            to.push_back(std::move(item));
        else
            InsertSorted(to, std::move(item));
    }
    from.clear();
    return -1;
}

std::vector<std::string> TableNames(const TTableLists& lists) {
    std::vector<std::string> names;
    names.reserve(lists.Destination.size());
    for (const TTableItem& item : lists.Destination)
        names.push_back(item.Name);
    return names;
}

void SetTableVariables(TTable& table, const std::vector<std::string>& names) {
    std::vector<TTableVariable> old = std::move(table.Variables);
    // taken lets duplicate names each claim a different old column, in turn.
    std::vector<bool> taken(old.size(), false);
    table.Variables.clear();
    table.Variables.reserve(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string name = VariableName(names[k]);
        std::size_t found = old.size();
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (!taken[i] && old[i].Name == name) {
                found = i;
                break;
            }
        }
        const int column = static_cast<int>(k) + 1;
        if (found < old.size()) {
            taken[found] = true;
            // A kept variable brings its values along; only its Column is renumbered to its new
            // place.
            table.Variables.push_back(std::move(old[found]));
            table.Variables.back().Column = static_cast<int16_t>(column);
        } else {
            // A name with no unused old column gets a new variable sized to the current RunCount;
            // old columns that no name claims are dropped.
            table.Variables.push_back(NewTableVariable(name, table.RunCount, column));
        }
    }
    table.Changed = true;
}

} // namespace bramoli
