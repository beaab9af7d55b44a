// Results of a table's runs: the quantities the user chose (a column of an output file reduced to one
// number, or a PRINT value at the end of the run), their values for every run, the side file that keeps
// the choice beside the table file and the results file (CSV) beside it. Plain C++.
//
// Side file (TABLE.TBL -> TABLE.RES), text, lines ending CR LF, fields separated by a tab:
//   RESULTS 1
//   COLUMN <caption> <file as the deck names it, or ".PLT"> <column> <reduction> <X column or empty>
//   PRINT <caption> <name>
// Reductions are "last", "min", "max", "mean" and "integral". Texts never hold a tab or a line end.
//
// Results file (STUDY.TBL -> STUDY.results.csv): a header "run", the variable names and the result
// captions (quoted as CSV needs), then one line per run; numbers in the shortest text that reads back
// as the same double; an undefined value or a missing result is an empty field. Lines end CR LF.
#pragma once

#include "decklines.h"
#include "outputfile.h"
#include "runrecord.h"
#include "tablemodel.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace bramoli {

/// The file key that stands for the run's plot file (beside the run deck, with the extension ".PLT").
inline constexpr const char* ResultPlotFile = ".PLT";

/// How a column is reduced to one number.
enum class TResultReduction { Last, Minimum, Maximum, Mean, Integral };

/// The side file's word for a reduction, and back (none for an unknown word).
std::string ReductionWord(TResultReduction r);
std::optional<TResultReduction> ReductionFromWord(std::string_view word);
/// The caption part for a reduction: "last", "min", "max", "mean", "integral".
inline std::string ReductionCaption(TResultReduction r) {
    return ReductionWord(r);
}

/// One result column of the table.
struct TResultQuantity {
    enum Kind { Column, Print };
    Kind Source = Column;
    std::string Caption; ///< the column header, "QAUX max"
    /// Column: the output file as the deck's ASSIGN line names it ("***.OUT", "SOLAR.OUT") or
    /// ResultPlotFile; Print: unused.
    std::string File;
    /// Column: the column's name in the file; Print: a name of one of the deck's PRINT lines.
    std::string Name;
    TResultReduction Reduction = TResultReduction::Last;
    /// The X column of an integral; empty for the file's first column.
    std::string XColumn;
    bool operator==(const TResultQuantity&) const = default;
};

/// What a deck writes: its PRINT lines and the files assigned to their units.
struct TDeckOutputs {
    using PrintLine = DeckPrintLine;
    std::vector<PrintLine> Prints;    ///< in deck order
    std::map<int, std::string> Units; ///< unit -> the file name of its (first) ASSIGN line, as written
    /// The files of the units that PRINT lines write to, each once, in the order of their first PRINT.
    std::vector<std::string> PrintFiles() const;
    /// Every PRINT name once, in deck order.
    std::vector<std::string> PrintNames() const;
    /// The PRINT names written to the file (as the deck names it).
    std::vector<std::string> PrintNamesOf(const std::string& file) const;
};

/// Reads the PRINT and ASSIGN lines of the deck (found under its name or one differing in letter case).
/// False with a message naming the deck when it cannot be read.
bool ReadDeckOutputs(const std::string& deck, TDeckOutputs& outputs, std::string& error);

/// The path under which run `run` of the deck writes the file the deck names (an assigned file as its
/// ASSIGN line writes it, or ResultPlotFile), with its run deck in runDirectory (empty: the deck's
/// directory). The run decks name files as WriteTableDeck writes them: the line upper-cased, the run
/// number after the deck stem; "***." stands for the run deck without its extension; a relative name
/// is taken from the run deck's directory.
std::string RunOutputPath(const std::string& file, const std::string& deck, int run,
                          const std::string& runDirectory = {});

/// True when every run of a table of runCount runs writes the file under the same path (its name does
/// not carry the run number): it then holds the last writer's values, no particular run's.
bool RunsShareFile(const std::string& file, const std::string& deck, int runCount,
                   const std::string& runDirectory = {});

/// The path of the file the deck names as a run of the deck itself (no table) writes it.
std::string DeckOutputPath(const std::string& file, const std::string& deck);

/// Reads an output file for results: false with a short reason ("SOLAR3.OUT not found", "... is a
/// directory", "... is not a regular file (a FIFO)", "... is empty", "... has no rows", or the reader's
/// message).
bool ReadResultFile(const std::string& path, TColumnTable& table, std::string& reason);

/// The index of the column named name (compared upper-cased, as cut to 20 characters); -1 for none.
int ResultColumnIndex(const TColumnTable& table, const std::string& name);

/// The value of one quantity for one run: a number, or none with the reason.
struct TResultCell {
    std::optional<double> Value;
    std::string Reason;
};

/// The results of all runs: Runs[r - 1][q] for run r and quantity q.
struct TCollectedResults {
    std::vector<std::vector<TResultCell>> Runs;
    /// The cell, or null when run or quantity lies outside.
    const TResultCell* Cell(int run, std::size_t quantity) const;
};

/// Reduces the values of a column (all its rows) to one number; x is the X column of an integral
/// (trapezoids in row order). None with a reason for no rows and for an integral whose X goes down.
TResultCell ReduceColumn(const std::vector<double>& values, const std::vector<double>& x,
                         TResultReduction reduction);

/// Options of a collection.
struct TCollectOptions {
    /// Where the run decks and the runs' relative files lie; empty: the deck's directory.
    std::string RunDirectory;
    /// Runs that did not finish (run number -> exit code, -1 for a crash): their results are none.
    std::map<int, int> Failed;
    /// The runs the last table run ran, when it ran only these (Run Failed Rows): the files of the
    /// others are not compared with their run decks, which were written anew. Empty: every run ran.
    std::set<int> RanOnly;
    /// The record of the latest table run. With it a run gives results only when it ended in that
    /// table run, the row still holds the values it ran with, and only from files written since it
    /// started; Failed and RanOnly are then not used.
    const TTableRunRecord* Record = nullptr;
};

/// The value of every quantity for every run of the table, read from the files the runs left. A file
/// that is missing, empty, older than its run's deck (when that still exists: the run did not write
/// it), a missing column and a failed run give none with a short reason.
TCollectedResults CollectResults(const TTable& table, const std::vector<TResultQuantity>& quantities,
                                 const TCollectOptions& options = {});

/// The tab-separated fields of a side file's line (one field for a line without a tab).
std::vector<std::string> TabFields(std::string_view line);

/// Reads a whole field as a double as the results files write it (no blanks, no "+"); false unless
/// every character is part of the number.
bool ParseNumberField(std::string_view field, double& value);

/// The side file of a table file: its path up to the last "." of its file name, then ".RES".
std::string ResultsSideFileName(const std::string& tableFile);
/// The results file of a table file: "STUDY.TBL" gives "STUDY.results.csv".
std::string ResultsCsvFileName(const std::string& tableFile);

/// The side file's text for the quantities; false with a message when a text holds a tab or line end
/// or a caption or name is empty.
bool EncodeResultsSideFile(const std::vector<TResultQuantity>& quantities, std::string& out,
                           std::string& error);
/// Reads a side file's text; false with fileName, the line and what is wrong.
bool DecodeResultsSideFile(std::string_view text, const std::string& fileName,
                           std::vector<TResultQuantity>& quantities, std::string& error);
/// Reads the side file at path (looked for under a name differing in letter case too). A file that
/// does not exist gives no quantities and true.
bool ReadResultsSideFile(const std::string& path, std::vector<TResultQuantity>& quantities,
                         std::string& error);
/// Writes the side file atomically; with no quantities an existing side file is removed.
bool WriteResultsSideFile(const std::string& path, const std::vector<TResultQuantity>& quantities,
                          std::string& error);

/// A results file: its header fields and its rows of numbers (none for an empty field).
struct TResultsCsv {
    std::vector<std::string> Header;
    std::vector<std::vector<std::optional<double>>> Rows;
};

/// The results file's content for the table and its results. With the record of the latest table run,
/// a row whose results belong to it gives the values its run deck carried (the values the run used).
TResultsCsv MakeResultsCsv(const TTable& table, const std::vector<TResultQuantity>& quantities,
                           const TCollectedResults& results, const TTableRunRecord* record = nullptr);
std::string EncodeResultsCsv(const TResultsCsv& csv);
/// Reads a results file's text: a header, then rows with as many fields as the header, each empty or
/// a number. False with fileName, the line and what is wrong.
bool DecodeResultsCsv(std::string_view text, const std::string& fileName, TResultsCsv& csv,
                      std::string& error);
bool WriteResultsCsv(const std::string& path, const TResultsCsv& csv, std::string& error);
bool ReadResultsCsv(const std::string& path, TResultsCsv& csv, std::string& error);

/// The end of a table run for programs without windows: reads the side file of the table's file,
/// collects the results when it names quantities (with the table's run record when there is one and
/// options has none) and writes the results file. False with a message
/// when the side file or the results file fails; true (and nothing written) without quantities.
bool CollectAndWriteTableResults(const TTable& table, const TCollectOptions& options,
                                 TCollectedResults& results, std::string& error);

} // namespace bramoli
