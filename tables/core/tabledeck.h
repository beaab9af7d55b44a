// Writing the run decks of a table: one copy of the deck per run, upper-cased, in which each table
// variable's statement carries that run's value and the output files named after the deck carry the
// run number. Plain C++.
#pragma once

#include "tablemodel.h"

#include <string>
#include <vector>

namespace bramoli {

/// The message for a value that is not defined yet (two "%d": column and run).
inline constexpr const char* TableUndefinedTemplate = "Parameter in the col #%d, run #%d isn't defined";

/// The run deck of run: the deck's path up to the first "." of its file name, the file-name part
/// upper-cased (the directory as it is), then the run number and ".TMP". "/w/a.b/house.dck" and 3
/// give "/w/a.b/HOUSE3.TMP". The name is never cut.
std::string RunDeckName(const std::string& deck, int run);

/// The text a run deck carries for a value of the variable: FormatReal in its deck format, cut to 20
/// characters.
std::string RunDeckValueText(const TTableVariable& variable, Real value);

/// The deck's file name without its extension (from its last "."), upper-cased: "HOUSE".
std::string DeckStem(const std::string& deck);

/// Where a run deck's line gets the run number: right after the first deck stem + "." of an assignment
/// line ("ASS" in its first column; only the first 255 characters count) when that lies past the
/// line's fourth character. upperLine is the line upper-cased; npos for a line that keeps no number.
std::size_t RunNumberPosition(const std::string& upperLine, const std::string& stem);

/// The outcome of writing the run decks.
struct TRunDeckResult {
    /// The run decks written, in run order; on an error the runs before it stay written.
    std::vector<std::string> Written;
    /// Why writing stopped (a value not defined, a name too long, a deck that cannot be read, a write
    /// error); empty when every run deck was written.
    std::string Message;
    /// For a write error: what the system said ("Cannot write NAME: No space left on device").
    std::string Reason;
    bool Ok() const { return Message.empty(); }
};

/// Writes the run decks of all runs of the table from its deck, each through a temporary file renamed
/// into place, and stores their names in the table (cut to the table file's 96 characters; Written has
/// them whole). The deck is read once before anything is written; a deck that cannot be read stops
/// before the first run. For each run: a value of 1e20 or more (which includes "Enter value" and blank)
/// or a NaN stops with TableUndefinedTemplate filled with the column and the run; a run deck that
/// cannot be written stops with "Error writing table file " and its name.
TRunDeckResult WriteTableDeck(TTable& table);

/// The PRINT files (PrintFilesOf) that more than one run would write: those the first two run decks
/// name alike. Runs that go on at the same time must not share any. Empty for fewer than two run decks;
/// a run deck that cannot be read shares nothing (the engine reports it when it runs).
std::vector<std::string> FilesSharedByRuns(const std::vector<std::string>& runDecks);

/// WriteTableDeck for runs elsewhere: the run decks go into the directory under the file-name parts of
/// their usual names, and the table (its stored run deck names) stays as it is, so no name limit holds.
TRunDeckResult WriteTableDeckInto(const TTable& table, const std::string& directory);

} // namespace bramoli
