/*
 * Carries out the grid's edits on a table's variables: typing into a cell, copying a selection,
 * pasting clipboard text and clearing cells. Typing and pasting reach a value slot through Cell,
 * which checks the column, the row and the length of the column's value list. Copy and clear first
 * clamp the selection with DataCells, so they loop only over cells inside the data area. Each edit
 * sets table.Changed only when it actually stores a value.
 */
#include "tablecells.h"

#include <algorithm>

namespace bramoli {

namespace {

/// The value slot of a data cell, or null outside the data area.
Real* Cell(TTable& table, int column, int row) {
    // Column c maps to Variables[c - 1], while row r indexes Values directly, since runs are
    // counted from 1.
    if (column < 1 || static_cast<std::size_t>(column) > table.Variables.size() || row < 1 ||
        row > table.RunCount)
        return nullptr;
    auto& values = table.Variables[static_cast<std::size_t>(column) - 1].Values;
    // A value list shorter than RunCount + 1 gives null rather than reading past its end.
    if (static_cast<std::size_t>(row) >= values.size())
        return nullptr;
    return &values[static_cast<std::size_t>(row)];
}

/// The selection cut to the data cells (and extraColumns further ones); empty (Left > Right or Top >
/// Bottom) when none is inside.
TGridRect DataCells(const TTable& table, TGridRect s, int extraColumns = 0) {
    // Only clamps: a selection wholly outside the data area comes out with Left > Right or Top >
    // Bottom, which callers test for or loop past.
    s.Left = std::max(s.Left, 1);
    s.Top = std::max(s.Top, 1);
    s.Right = std::min(s.Right, static_cast<int>(table.Variables.size()) + extraColumns);
    s.Bottom = std::min(s.Bottom, table.RunCount);
    return s;
}

} // namespace

bool GridSetEditText(TTable& table, int column, int row, const std::string& text) {
    Real* cell = Cell(table, column, row);
    if (!cell)
        return false;
    const std::string t = TrimmedBoth(text);
    Real value = TableBlankValue;
    // A text that does not read as a number returns before the cell is touched, so a half-typed
    // entry keeps the old value.
    if (!t.empty() && !TryParseReal(t, value))
        return false;
    // Storing an equal value neither counts as a change nor marks the table changed.
    if (value == *cell)
        return false;
    *cell = value;
    table.Changed = true;
    return true;
}

std::string CopyText(const TTable& table, TGridRect selection) {
    return CopyText(table, selection, 0, {});
}

std::string CopyText(const TTable& table, TGridRect selection, int extraColumns,
                     const TExtraCellText& extraText) {
    const TGridRect s = DataCells(table, selection, extraColumns);
    const int variables = static_cast<int>(table.Variables.size());
    std::string out;
    if (s.Left > s.Right || s.Top > s.Bottom)
        return out;
    // A cell is at most a few dozen characters; reserving for the usual ones spares the regrowth.
    out.reserve(static_cast<std::size_t>(s.Right - s.Left + 1) *
                static_cast<std::size_t>(s.Bottom - s.Top + 1) * 12);
    for (int r = s.Top; r <= s.Bottom; ++r) {
        if (r > s.Top)
            out += "\r\n";
        for (int c = s.Left; c <= s.Right; ++c) {
            if (c > s.Left)
                out += '\t';
            // Columns right of the variables come from extraText, numbered from 0: with 3
            // variables, grid column 5 asks for extra column 1.
            if (c > variables) {
                out += extraText(c - variables - 1, r);
                continue;
            }
            const TTableVariable& v = table.Variables[static_cast<std::size_t>(c) - 1];
            out += CellText(v, v.Values[static_cast<std::size_t>(r)]);
        }
    }
    return out;
}

TPasteResult PasteText(TTable& table, int column, int row, std::string_view text) {
    TPasteResult result;
    const int lastColumn = static_cast<int>(table.Variables.size());
    column = std::max(column, 1);
    row = std::max(row, 1);
    if (column > lastColumn)
        return result;
    int c = column;
    int r = row;
    std::size_t i = 0;
    // The loop ends when the text is used up or the row passes the last run; rows of text below
    // the last run are dropped.
    while (i < text.size() && r <= table.RunCount) {
        // One cell: up to the next tab or line feed; a carriage return ends its text.
        const std::size_t end = std::min(text.find_first_of("\t\n", i), text.size());
        std::string_view cell = text.substr(i, end - i);
        // Cutting at the first CR drops the CR of a CR LF line end, together with anything after
        // it in that cell.
        cell = cell.substr(0, std::min(cell.find('\r'), cell.size()));
        const bool last = end == text.size();
        // A final piece that is empty after the CR cut, such as a lone CR after the last line
        // feed, is no cell; an empty piece elsewhere still goes to the parser.
        if (last && cell.empty())
            break;
        // Cells right of the last variable are stepped over but not stored, until a line feed
        // returns to the starting column.
        if (c <= lastColumn) {
            Real value = 0;
            if (!ParseRealInf(std::string(cell), value)) {
                result.Message = "Bad number in row " + std::to_string(r) + " column " + std::to_string(c);
                result.ErrorRow = r;
                result.ErrorColumn = c;
                return result;
            }
            *Cell(table, c, r) = value;
            table.Changed = true;
            ++result.Cells;
        }
        if (last)
            break;
        // Example: "1\t2\r\n3" pasted at (1, 1) sets (1,1)=1 and (2,1)=2, then (1,2)=3, three
        // cells in all.
        if (text[end] == '\t') {
            ++c;
        } else {
            c = column;
            ++r;
        }
        i = end + 1;
    }
    return result;
}

int ClearCells(TTable& table, TGridRect selection) {
    const TGridRect s = DataCells(table, selection);
    int n = 0;
    for (int c = s.Left; c <= s.Right; ++c) {
        for (int r = s.Top; r <= s.Bottom; ++r) {
            *Cell(table, c, r) = TableEnterValue;
            table.Changed = true;
            ++n;
        }
    }
    return n;
}

} // namespace bramoli
