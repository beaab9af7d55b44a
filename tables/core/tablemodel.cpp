/*
 * Builds new tables and variables, checks a table's shape, and turns stored values into the text
 * of grid cells. A table of n runs holds n + 1 run deck names and n + 1 values per variable,
 * because element 0 is not a run. TableShapeOk checks that rule, and NewTable and NewTableVariable
 * produce tables that keep it.
 */
#include "tablemodel.h"

#include "paths.h"

#include <algorithm>

namespace bramoli {

// runCount is clamped to 0 .. TableMaxRuns, and the name is cut to its field. Element 0 is set to
// 0, while the runs start as "Enter value".
TTableVariable NewTableVariable(const std::string& name, int runCount, int column) {
    runCount = std::clamp(runCount, 0, TableMaxRuns);
    TTableVariable v;
    v.Column = static_cast<int16_t>(column);
    v.Name = name.substr(0, TableVariableNameMax);
    v.Values.assign(static_cast<std::size_t>(runCount) + 1, TableEnterValue);
    v.Values[0] = 0;
    return v;
}

// Columns are numbered from 1 because column 0 is the run number column. For example, names
// {"A","B"} with runCount 5 give columns 1 and 2, six values each, and alter runs 1 .. 5.
TTable NewTable(const std::string& deck, const std::vector<std::string>& names, int runCount) {
    runCount = std::clamp(runCount, 0, TableMaxRuns);
    TTable t;
    t.DeckName.Text = deck;
    t.RunCount = runCount;
    t.RunDeckNames.resize(static_cast<std::size_t>(runCount) + 1);
    t.Variables.reserve(names.size());
    for (std::size_t k = 0; k < names.size(); ++k)
        t.Variables.push_back(NewTableVariable(names[k], runCount, static_cast<int>(k) + 1));
    t.AlterFirstRun = 1;
    t.AlterLastRun = runCount;
    return t;
}

bool TableShapeOk(const TTable& table) {
    if (table.RunCount < 0 || table.RunCount > TableMaxRuns ||
        table.Variables.size() > static_cast<std::size_t>(TableMaxVariables))
        return false;
    const auto rows = static_cast<std::size_t>(table.RunCount) + 1;
    if (table.RunDeckNames.size() != rows)
        return false;
    for (const TTableVariable& v : table.Variables) {
        if (v.Values.size() != rows)
            return false;
    }
    return true;
}

// The automatic style counts as not fixed here, whereas CellText picks a format for each value
// with 4 digits.
RealFormat DeckFormat(const TTableVariable& variable) {
    const bool fixed =
        variable.FormatStyle != TableFormatExponent && variable.FormatStyle != TableFormatAutomatic;
    return {fixed, variable.Digits};
}

// The two marker values are tested before any formatting, so they never show as numbers.
std::string CellText(const TTableVariable& variable, Real value) {
    if (value == TableEnterValue)
        return "Enter value";
    if (value == TableBlankValue)
        return " ";
    if (variable.FormatStyle == TableFormatAutomatic)
        return FormatReal(ChooseRealFormat(value, 4), value);
    return FormatReal({variable.FormatStyle != TableFormatExponent, variable.Digits}, value);
}

// column is 1-based and row 0 gives the variable's name. Any column or row out of range gives an
// empty string rather than failing.
std::string GetS(const TTable& table, int column, int row) {
    if (column < 1 || static_cast<std::size_t>(column) > table.Variables.size())
        return {};
    const TTableVariable& v = table.Variables[static_cast<std::size_t>(column) - 1];
    if (row == 0)
        return v.Name;
    if (row < 0 || static_cast<std::size_t>(row) >= v.Values.size())
        return {};
    return CellText(v, v.Values[static_cast<std::size_t>(row)]);
}

std::string TableFileNameForDeck(const std::string& deck) {
    return UpToFirstDot(deck) + ".TBL";
}

} // namespace bramoli
