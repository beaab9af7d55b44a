// The parametric table: one deck, a number of runs, and per table variable (one deck constant) a value
// for every run. Plain C++; the table window shows it, tablefile.h stores it.
//
// Fields mirror the stored table file (see tablefile.h for the bytes). Bytes of the file that carry no
// meaning (reserved slots, the bytes after a text in its field, value element 0) are kept as read so
// that a table that is opened and saved again gives the same file.
#pragma once

#include "lib1.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bramoli {

/// A cell that is still to be entered; shown as "Enter value". New variables, inserted runs and
/// cleared cells hold it.
inline constexpr Real TableEnterValue = 9.99e99L;
/// A blank cell; shown as a single blank. An edited cell left empty holds it.
inline constexpr Real TableBlankValue = 1e99L;
/// A run cannot be written to a deck while one of its values is this or more.
inline constexpr Real TableUndefinedFrom = 1e20L;

/// The run deck names have room for 10000 entries (one spare), so a table holds at most 9999 runs.
inline constexpr int TableMaxRuns = 9999;
/// Column numbers are 16-bit, so a table holds at most 32767 variables.
inline constexpr int TableMaxVariables = 32767;
/// Longest texts of the stored fields.
inline constexpr std::size_t TableVariableNameMax = 30;
inline constexpr std::size_t TableRunDeckNameMax = 96;
inline constexpr std::size_t TableDeckNameMax = 255;

/// Format styles of a variable (the stored byte). Any other nonzero byte counts as fixed-point.
inline constexpr uint8_t TableFormatExponent = 0;
inline constexpr uint8_t TableFormatFixed = 1;
inline constexpr uint8_t TableFormatAutomatic = 2;

/// Size of a stored variable record.
inline constexpr std::size_t TableVariableRecordSize = 60;

/// A text field of N bytes: the length byte, then up to N - 1 characters. Bytes holds the field as
/// read (zeros when new); writing puts Text over it, so the bytes past the text stay as they were.
template <std::size_t N> struct TStoredText {
    std::string Text;
    std::array<uint8_t, N> Bytes{};
};

/// One table variable: a deck constant and its value for each run.
struct TTableVariable {
    int16_t Column = 0; ///< 1-based column number
    std::string Name;   ///< at most 30 characters
    /// Run count + 1 values; element 0 belongs to no run.
    std::vector<Real> Values;
    uint8_t FormatStyle = TableFormatAutomatic;
    int16_t Digits = 4;
    /// The stored record as read (zeros for a new variable); its name slot, reserved bytes, values
    /// reference, work field and list link are written back unchanged.
    std::array<uint8_t, TableVariableRecordSize> Record{};
    /// The stored bytes of value element 0; written back as long as Values[0] still holds what they
    /// read as, since the element is whatever memory the table held when it was saved.
    std::array<uint8_t, 10> Element0{};
};

/// Where the table window stood (16-bit, as stored): the client area's origin on the screen and its
/// client rectangle.
struct TTableGeometry {
    int16_t OriginX = 0;
    int16_t OriginY = 0;
    int16_t Left = 0;
    int16_t Top = 0;
    int16_t Right = 0;
    int16_t Bottom = 0;
    bool operator==(const TTableGeometry&) const = default;
};

/// The table: the deck it varies, its runs and variables, and the window state that goes with it.
struct TTable {
    TStoredText<256> DeckName; ///< the deck file the table varies (a file holds at most 255 characters)
    TTableGeometry Geometry;
    int RunCount = 0;
    /// Run count + 1 names (the last one spare), filled when the run decks are written.
    std::vector<TStoredText<97>> RunDeckNames;
    std::vector<TTableVariable> Variables; ///< in column order

    // Window state, not stored in the file.
    std::string FileName; ///< the table file, empty for a table never saved
    bool Changed = false;
    int AlterFirstRun = 1; ///< the runs last used by the alter dialog
    int AlterLastRun = 0;
};

/// A new variable named name (cut to 30 characters) whose runs are all "Enter value", in the
/// automatic format with 4 digits. Run counts outside 0 .. 9999 are taken as the nearest limit.
TTableVariable NewTableVariable(const std::string& name, int runCount, int column);

/// A table of runCount runs (limited to 0 .. 9999) with one new variable per name, in the given
/// order, for the deck; the alter dialog's runs are 1 .. runCount.
TTable NewTable(const std::string& deck, const std::vector<std::string>& names, int runCount);

/// Whether every variable has run count + 1 values, the run deck names run count + 1 entries, the
/// run count lies in 0 .. 9999 and there are at most 32767 variables.
bool TableShapeOk(const TTable& table);

/// The text of a grid cell: row 0 gives the variable's name; "Enter value" for 9.99e99, " " for
/// 1e99; otherwise the value in the variable's format (automatic: the format that shows 4 significant
/// digits). column is 1-based (column 0 holds the run numbers and has no text here).
std::string GetS(const TTable& table, int column, int row);

/// The text of one value in the variable's format, as the grid shows it.
std::string CellText(const TTableVariable& variable, Real value);

/// The format a variable's values are written to run decks in: the automatic style counts as
/// exponent notation with the variable's digits.
RealFormat DeckFormat(const TTableVariable& variable);

/// The table file name for a deck: the deck's path up to the first "." of its file name (the whole
/// path without one), then ".TBL".
std::string TableFileNameForDeck(const std::string& deck);

} // namespace bramoli
