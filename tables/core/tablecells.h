// The grid's cell rules as plain functions: what typing into a cell stores, the text a copy puts on
// the clipboard and what a paste does with clipboard text. Plain C++; the table window calls them.
// Each function that changes a value marks the table changed.
//
// Grid coordinates are used throughout: column c >= 1 is variable c, row r >= 1 is run r; row 0 holds
// the names and column 0 the run numbers.
#pragma once

#include "tablemodel.h"

#include <functional>
#include <string>
#include <string_view>

namespace bramoli {

/// Stores what the cell editor's text means in the cell (column, row): the text is trimmed; empty
/// text stores a blank (1e99); text that reads as a whole as a number stores that number ("INF" is no
/// number here); anything else, such as a lone "-" while typing, leaves the value as it was. Returns
/// whether the stored value changed. Cells outside the data area are left alone.
bool GridSetEditText(TTable& table, int column, int row, const std::string& text);

/// A rectangle of grid cells, inclusive.
struct TGridRect {
    int Left = 1;
    int Top = 1;
    int Right = 1;
    int Bottom = 1;
};

/// The clipboard text of the selected cells: the cell texts (GetS) separated by a tab, rows separated
/// by CR LF, no line end after the last row. The whole selection is copied, however large. The
/// selection is limited to the data cells.
std::string CopyText(const TTable& table, TGridRect selection);

/// Texts of read-only columns shown right of the variables: column k (from 0) of run row.
using TExtraCellText = std::function<std::string(int k, int row)>;

/// CopyText over the variables and extraColumns further columns whose texts extraText gives.
std::string CopyText(const TTable& table, TGridRect selection, int extraColumns,
                     const TExtraCellText& extraText);

/// What a paste did.
struct TPasteResult {
    int Cells = 0;       ///< cells that were set
    std::string Message; ///< "Bad number in row r column c" when a cell text was no number, else empty
    int ErrorRow = 0;    ///< the grid row and column of that cell
    int ErrorColumn = 0;
};

/// Pastes clipboard text at the cell (column, row). The text is cut into cells at tabs and line feeds;
/// a carriage return ends a cell's text. Each cell reads as a number, "INF" (a blank, 1e99) or "-INF"
/// (-1e99). A tab moves one column right; cells past the last variable are skipped up to the next line
/// end; a line end goes to the next row, back in the starting column; pasting stops after the last
/// run. A cell that is no number stops the paste with a message; the cells before it stay. Nothing is
/// pasted when the starting column has no variable. The text after the last line end counts only when
/// it is not empty.
TPasteResult PasteText(TTable& table, int column, int row, std::string_view text);

/// Sets every selected data cell to "Enter value"; returns the number of cells set.
int ClearCells(TTable& table, TGridRect selection);

} // namespace bramoli
