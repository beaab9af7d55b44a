// The rules of the table dialogs as plain functions on the table: filling runs of a variable (the
// alter dialog), inserting and deleting runs, the run count of a new table, the two parameter lists of
// the new-table dialog with their move buttons, and rebuilding the variables from the chosen list.
// Plain C++; the dialogs call them and report what they return.
#pragma once

#include "deckconstants.h"
#include "tablemodel.h"

#include <optional>
#include <string>
#include <vector>

namespace bramoli {

// ---- Alter dialog -------------------------------------------------------------------------------

/// How "Set Values" goes from run to run.
enum class TAlterMode { LastValue = 0, Increment = 1, Multiplier = 2 };

/// The alter dialog's entries as typed.
struct TFillRequest {
    std::string FirstRun;
    std::string LastRun;
    bool SetValues = true; ///< false: "Clear Values"
    std::string FirstValue;
    std::string SecondValue; ///< the last value, the increment or the multiplier
    TAlterMode Mode = TAlterMode::Increment;
    int Variable = -1; ///< 0-based index of the chosen variable, -1 for none
};

/// The entry that stopped FillTable (the dialog selects its text and beeps).
enum class TFillError { None, FirstRun, LastRun, FirstValue, SecondValue, NoVariable };

struct TFillResult {
    TFillError Error = TFillError::None;
    int Cells = 0; ///< runs set
    bool Ok() const { return Error == TFillError::None; }
};

/// Fills runs First Run .. Last Run of the chosen variable. First Run below 1 becomes 1 and one above
/// the run count is refused (there is no such run); Last Run is limited to the run count and raised to
/// First Run; both become the table's alter runs as soon as they are read. "Clear Values" makes the
/// runs "Enter value". "Set Values" reads both values ("INF" and "-INF" accepted) and gives run r the
/// value x, starting with the first value and changing x after each run: + increment, * multiplier,
/// or + (last value - first value) / (last run - first run).
TFillResult FillTable(TTable& table, const TFillRequest& request);

// ---- Insert or delete runs ----------------------------------------------------------------------

enum class TRunsPosition { AtTop, AtBottom, AfterRow };

struct TRunsRequest {
    std::string Rows = "10";
    bool Insert = true; ///< false: "Delete Rows"
    TRunsPosition Position = TRunsPosition::AtTop;
    std::string AfterRow = "2";
};

enum class TRunsError {
    None,
    Rows,        ///< "No. of Rows" is no whole number (the dialog focuses it)
    TooManyRuns, ///< the table would have more than 9999 runs (Message says so)
    AfterRow,    ///< "After row" is no whole number or outside 0 .. run count (Message for the range)
};

struct TRunsResult {
    TRunsError Error = TRunsError::None;
    std::string Message;
    /// Deleting every run: the table window closes (through its close question) and nothing changed.
    bool CloseTable = false;
    bool Ok() const { return Error == TRunsError::None; }
};

/// Inserts n "Enter value" runs after position p, or deletes the n runs that follow p (fewer when
/// fewer follow; the table then keeps its first run count - n runs). p is 0 at the top, the run count
/// at the bottom, or the "After row" number, which must lie in 0 .. run count. The alter dialog's last
/// run becomes the new run count.
TRunsResult InsertDeleteRuns(TTable& table, const TRunsRequest& request);

/// The number of runs of a new table from "No. of Runs": a whole number of 1 .. 9999, else none with
/// the message to show.
std::optional<int> ParseRunCount(const std::string& text, std::string& message);

// ---- The parameter lists of the new-table dialog -------------------------------------------------

/// An entry of the two lists: a constant's name with the texts shown for it.
struct TTableItem {
    std::string Name;
    std::string RangeText;
    std::string Label;
};

/// "Parameters in File" (kept sorted) and "Parameters in Table" (in the order of insertion).
struct TTableLists {
    std::vector<TTableItem> Source;
    std::vector<TTableItem> Destination;
};

/// New-table mode: every named constant of the deck in the source list, sorted; the destination empty.
TTableLists NewTableLists(const TDeckConstantList& constants);

/// Variables mode: the table's variables in column order in the destination list (with the texts of
/// the deck constant of the same name, when there is one) and the deck's other named constants in the
/// source list.
TTableLists VariableLists(const TTable& table, const TDeckConstantList& constants);

/// ">" (toTable) or "<": moves the selected entries (indexes into the list they leave) to the other
/// list, taking them from the bottom upwards, so they reach the table list in reverse order; entries
/// reaching the source list go to their sorted place. Returns the index to select in the list left
/// (near the first entry moved), -1 when it is empty.
int MoveSelected(TTableLists& lists, bool toTable, const std::vector<int>& selected);

/// ">>" (toTable) or "<<": moves every entry in list order. Returns -1 (the list left is empty).
int MoveAll(TTableLists& lists, bool toTable);

/// The names of the destination list, in order.
std::vector<std::string> TableNames(const TTableLists& lists);

/// Variables mode OK: the variables become the named ones in the given order. A variable whose name is
/// still there keeps its values and format and takes its new column; a new name gets "Enter value" in
/// every run; variables whose names are gone are dropped.
void SetTableVariables(TTable& table, const std::vector<std::string>& names);

} // namespace bramoli
