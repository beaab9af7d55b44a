/*
 * Gathers one value per run and result quantity from the output files that a table's runs wrote,
 * and stores both the list of quantities and the gathered values. CollectAndWriteTableResults
 * reads the quantity list from the side file next to the table file, then the run record if there
 * is one, and hands both to CollectResults. For each run, CollectResults works out every output
 * file's path with RunOutputPath and reads each file at most once through TRunFiles. It reduces a
 * column with ReduceColumn, or takes the last row of the first PRINT file that names the quantity.
 * MakeResultsCsv puts each run's variable values beside those cells, and the CSV and side-file
 * encoders and decoders write and read both stored forms.
 */
#include "tableresults.h"

#include "decklines.h"
#include "outputfile.h"
#include "paths.h"
#include "plotexport.h"
#include "tabledeck.h"
#include "textio.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace bramoli {

namespace {

// The first line of every side file; DecodeResultsSideFile refuses a file whose first line differs
// from it in any byte.
constexpr const char* SideFileHeader = "RESULTS 1";

/// Names of columns and in decks compare upper-cased; a column name is kept to 20 characters.
std::string NameKey(const std::string& name) {
    // Both sides of every name comparison in this file pass through here, so two names match only
    // when they agree after trimming, upper-casing and cutting.
    return UpperCase(TrimmedBoth(name)).substr(0, MaxColumnNameLength);
}

/// Splits a side-file line at tabs.
bool SafeText(const std::string& s) {
    // True when the text holds no tab, carriage return or line feed, so that it can stand as one
    // field of one side-file line.
    return s.find_first_of("\t\r\n") == std::string::npos;
}

/// An output file of one run as read: the columns, or why there are none.
struct TRunFile {
    // Set only when ReadResultFile succeeded; otherwise Reason says why, and ColumnResult passes
    // it on as the reason of every cell that needs this file.
    bool Ok = false;
    std::string Reason;
    TColumnTable Table;
    std::string Name; ///< the file name part, for reasons
};

/// Whether the text holds a data line after its header lines.
bool HasDataRows(std::string_view bytes, const TColumnTable& table) {
    // One line to skip for a names line and one for a units line, when the parser found them;
    // blank lines count toward this as well.
    std::size_t header = (table.HasNames ? 1 : 0) + (table.HasUnits ? 1 : 0);
    bool found = false;
    ForEachLine(bytes, [&](std::string_view line) {
        if (found)
            return;
        if (header > 0) {
            --header;
            return;
        }
        // The first line after the header that holds a character other than blank or tab ends the
        // search.
        found = line.find_first_not_of(" \t") != std::string_view::npos;
    });
    return found;
}

/// Reads a run's file, once per run and file.
class TRunFiles {
public:
    // With no deck time, a file is read whatever its age.
    TRunFiles(std::optional<std::filesystem::file_time_type> deckTime) : deckTime_(deckTime) {}

    const TRunFile& Get(const std::string& path) {
        // try_emplace adds an entry only for a path not seen before, so each path is read once,
        // and a failed read is kept with its reason rather than tried again.
        auto [it, added] = files_.try_emplace(path);
        if (added)
            Read(path, it->second);
        return it->second;
    }

private:
    void Read(const std::string& path, TRunFile& f) {
        const std::string found = ResolveCase(path);
        f.Name = FileNamePart(found);
        std::error_code ec;
        // The age check needs a regular file whose write time can be read; when either is missing,
        // the file is read without the check.
        if (deckTime_ && std::filesystem::is_regular_file(found, ec)) {
            const auto written = std::filesystem::last_write_time(found, ec);
            if (!ec && written < *deckTime_) {
                f.Reason = f.Name + " is older than the run's deck";
                return;
            }
        }
        // Ok and Reason come from ReadResultFile, so the reasons match those of a direct read.
        f.Ok = ReadResultFile(found, f.Table, f.Reason);
    }

    std::optional<std::filesystem::file_time_type> deckTime_;
    std::map<std::string, TRunFile> files_;
};

// A cell with no value; the reason is what the grid and messages show for it.
TResultCell None(std::string reason) {
    return {std::nullopt, std::move(reason)};
}

/// One column quantity of one run from its file.
TResultCell ColumnResult(const TRunFile& f, const std::string& column, TResultReduction reduction,
                         const std::string& xColumn) {
    if (!f.Ok)
        return None(f.Reason);
    const int y = ResultColumnIndex(f.Table, column);
    if (y < 0)
        return None("no column " + column + " in " + f.Name);
    // X stays column 0 unless an integral names its X column, so an integral without one runs over
    // the values of the file's first column.
    int x = 0;
    if (reduction == TResultReduction::Integral && !xColumn.empty()) {
        x = ResultColumnIndex(f.Table, xColumn);
        if (x < 0)
            return None("no column " + xColumn + " in " + f.Name);
    }
    // For reductions other than Integral, ReduceColumn ignores the X column it is passed.
    return ReduceColumn(f.Table.Values[static_cast<std::size_t>(y)],
                        f.Table.Values[static_cast<std::size_t>(x)], reduction);
}

} // namespace

// Each tab ends a field, so n tabs give n + 1 fields: "a\tb\t" gives "a", "b" and "", and an empty
// line gives one empty field. Callers can therefore always read element 0.
std::vector<std::string> TabFields(std::string_view line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        fields.emplace_back(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

bool ParseNumberField(std::string_view field, double& value) {
    if (field.empty())
        return false;
    const char* begin = field.data();
    const char* end = begin + field.size();
    // from_chars takes no leading "+" and no blanks, so a field reads only as the writer writes it.
    const auto r = std::from_chars(begin, end, value);
    // The whole field must be a number: "1.5x" stops early and is refused, and a value outside the
    // double range sets an error code and is refused too.
    return r.ec == std::errc() && r.ptr == end;
}

int ResultColumnIndex(const TColumnTable& table, const std::string& name) {
    // With duplicate column names the first one wins; -1 when no column matches.
    const std::string key = NameKey(name);
    for (std::size_t c = 0; c < table.Names.size(); ++c)
        if (NameKey(table.Names[c]) == key)
            return static_cast<int>(c);
    return -1;
}

bool ReadResultFile(const std::string& path, TColumnTable& table, std::string& reason) {
    // Checks run in order: whether the file can be read, whether it is empty, whether it parses,
    // whether it has rows. The first failure gives the reason, which starts with the file name
    // part.
    const std::string found = ResolveCase(path);
    const std::string name = FileNamePart(found);
    // A directory, FIFO or device is named as such; only a file that is not there is "not found".
    if (const std::string why = UnreadableFileReason(found); !why.empty()) {
        reason = name + (why == "does not exist" ? std::string(" not found") : " " + why);
        return false;
    }
    std::string bytes;
    if (!ReadWholeFile(found, bytes, reason))
        return false;
    // A file of nothing but blanks and line ends counts as empty, before the parser sees it.
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos) {
        reason = name + " is empty";
        return false;
    }
    if (!ParseOutputFile(bytes, name, table, reason))
        return false;
    // The reader counts one row of zeros for a file with a header only.
    if (!HasDataRows(bytes, table)) {
        reason = name + " has no rows";
        return false;
    }
    return true;
}

// The words stored in a side file's COLUMN lines; the return after the switch covers a value
// outside the five.
std::string ReductionWord(TResultReduction r) {
    switch (r) {
    case TResultReduction::Last:
        return "last";
    case TResultReduction::Minimum:
        return "min";
    case TResultReduction::Maximum:
        return "max";
    case TResultReduction::Mean:
        return "mean";
    case TResultReduction::Integral:
        return "integral";
    }
    return "last";
}

std::optional<TResultReduction> ReductionFromWord(std::string_view word) {
    // An exact, case-sensitive match against ReductionWord, so "Last" or "MAX" gives no reduction.
    for (auto r : {TResultReduction::Last, TResultReduction::Minimum, TResultReduction::Maximum,
                   TResultReduction::Mean, TResultReduction::Integral})
        if (ReductionWord(r) == word)
            return r;
    return std::nullopt;
}

// Files in the order of their first PRINT line, each once; a PRINT line whose unit has no ASSIGN
// line adds nothing.
std::vector<std::string> TDeckOutputs::PrintFiles() const {
    std::vector<std::string> files;
    for (const PrintLine& p : Prints) {
        const auto unit = Units.find(p.Unit);
        if (unit != Units.end() && std::find(files.begin(), files.end(), unit->second) == files.end())
            files.push_back(unit->second);
    }
    return files;
}

// Every name of every PRINT line, once each, in order of first appearance; the comparison is
// exact, with no upper-casing.
std::vector<std::string> TDeckOutputs::PrintNames() const {
    std::vector<std::string> names;
    for (const PrintLine& p : Prints)
        for (const std::string& n : p.Names)
            if (std::find(names.begin(), names.end(), n) == names.end())
                names.push_back(n);
    return names;
}

// Like PrintNames, but only PRINT lines whose unit is assigned to exactly this file name count.
std::vector<std::string> TDeckOutputs::PrintNamesOf(const std::string& file) const {
    std::vector<std::string> names;
    for (const PrintLine& p : Prints) {
        const auto unit = Units.find(p.Unit);
        if (unit == Units.end() || unit->second != file)
            continue;
        for (const std::string& n : p.Names)
            if (std::find(names.begin(), names.end(), n) == names.end())
                names.push_back(n);
    }
    return names;
}

bool ReadDeckOutputs(const std::string& deck, TDeckOutputs& outputs, std::string& error) {
    // Cleared first, so a failed read leaves no PRINT lines or units behind.
    outputs = {};
    std::string content;
    if (!ReadWholeFile(ResolveCase(deck), content, error))
        return false;
    ForEachLine(content, [&](std::string_view view) {
        const std::string line(view);
        if (IsCommentLine(line))
            return;
        // try_emplace keeps the first file assigned to a unit, so a later ASSIGN of the same unit
        // is ignored. An assignment line is never also taken as a PRINT line.
        if (const auto a = ParseAssignment(line); a && a->HasLogicalUnit) {
            outputs.Units.try_emplace(a->LogicalUnit, a->FileName);
            return;
        }
        if (auto print = ParsePrintLine(line))
            outputs.Prints.push_back(std::move(*print));
    });
    return true;
}

namespace {

/// The path of an assigned file name as the engine takes it for the deck it runs: "\\" read as "/",
/// "***." standing for the deck without its extension, a relative name from the deck's directory.
std::string AssignedPathFor(std::string name, const std::string& runDeck) {
    // Trimming, then unquoting, then slashes, then the deck-path substitution; a name that is
    // still relative is then joined to the run deck's directory.
    name = Unquote(TrimmedBoth(name));
    std::replace(name.begin(), name.end(), '\\', '/');
    name = SubstituteDeckPath(name, runDeck);
    if (!IsAbsolutePath(name))
        name = JoinPath(DirPart(runDeck), name);
    return name;
}

} // namespace

std::string RunOutputPath(const std::string& file, const std::string& deck, int run,
                          const std::string& runDirectory) {
    // The run deck as the engine ran it: when runs went to another directory, only its file name
    // is kept.
    std::string runDeck = RunDeckName(deck, run);
    if (!runDirectory.empty())
        runDeck = JoinPath(runDirectory, FileNamePart(runDeck));
    // The plot file follows the run deck's own name, so it always differs between runs.
    if (file == ResultPlotFile)
        return UpToFirstDot(runDeck) + ".PLT";
    // The file name as the run deck's ASSIGN line carries it.
    const std::string keyword = "ASSIGN ";
    // The file name is upper-cased together with the keyword, so the returned path holds it
    // upper-cased. The run number goes in where RunNumberPosition finds a place relative to the
    // deck's stem; when it finds none, no number goes in.
    std::string line = UpperCase(keyword + file);
    if (const auto at = RunNumberPosition(line, DeckStem(deck)); at != std::string::npos)
        line.insert(at, std::to_string(run));
    return AssignedPathFor(line.substr(keyword.size()), runDeck);
}

bool RunsShareFile(const std::string& file, const std::string& deck, int runCount,
                   const std::string& runDirectory) {
    // Runs 1 and 2 stand for all of them: equal paths mean the name holds no run number. With
    // fewer than two runs, no file counts as shared.
    return runCount > 1 &&
           RunOutputPath(file, deck, 1, runDirectory) == RunOutputPath(file, deck, 2, runDirectory);
}

std::string DeckOutputPath(const std::string& file, const std::string& deck) {
    // The same path rules as RunOutputPath, applied to the deck itself, with no run number
    // inserted.
    if (file == ResultPlotFile)
        return UpToFirstDot(deck) + ".PLT";
    return AssignedPathFor(file, deck);
}

const TResultCell* TCollectedResults::Cell(int run, std::size_t quantity) const {
    // Runs are 1-based; out-of-range runs or quantities give nullptr, which MakeResultsCsv writes
    // as an empty field.
    if (run < 1 || static_cast<std::size_t>(run) > Runs.size())
        return nullptr;
    const auto& cells = Runs[static_cast<std::size_t>(run) - 1];
    return quantity < cells.size() ? &cells[quantity] : nullptr;
}

// The integral is the trapezoidal sum over the rows in file order. X values that go down mean the X
// column is no axis (or rows are out of order): that gives no value rather than a signed sum. Equal X
// values (a row written twice) add nothing.
TResultCell ReduceColumn(const std::vector<double>& values, const std::vector<double>& x,
                         TResultReduction reduction) {
    // An empty column gives no value for every reduction, before min_element or a division by zero
    // could be reached.
    if (values.empty())
        return None("no rows");
    switch (reduction) {
    case TResultReduction::Last:
        return {values.back(), {}};
    case TResultReduction::Minimum:
        return {*std::min_element(values.begin(), values.end()), {}};
    case TResultReduction::Maximum:
        return {*std::max_element(values.begin(), values.end()), {}};
    case TResultReduction::Mean: {
        double sum = 0;
        for (double v : values)
            sum += v;
        return {sum / static_cast<double>(values.size()), {}};
    }
    case TResultReduction::Integral: {
        double sum = 0;
        // Rows beyond the shorter column are left out. Example: X 0, 1, 3 with values 2, 4, 4
        // gives 1 * (2 + 4) / 2 + 2 * (4 + 4) / 2 = 3 + 8 = 11. A single row gives 0.
        const std::size_t n = std::min(values.size(), x.size());
        for (std::size_t i = 1; i < n; ++i) {
            const double dx = x[i] - x[i - 1];
            if (dx < 0)
                return None("X column goes down at row " + std::to_string(i + 1));
            sum += dx * (values[i] + values[i - 1]) / 2;
        }
        return {sum, {}};
    }
    }
    // Reached only for a reduction value outside the five listed.
    return None("unknown reduction");
}

TCollectedResults CollectResults(const TTable& table, const std::vector<TResultQuantity>& quantities,
                                 const TCollectOptions& options) {
    TCollectedResults results;
    const std::string& deck = table.DeckName.Text;
    // One row per run, with one cell per quantity; a negative run count gives no rows.
    results.Runs.assign(static_cast<std::size_t>(std::max(table.RunCount, 0)),
                        std::vector<TResultCell>(quantities.size()));
    if (quantities.empty())
        return results;

    // PRINT values need the deck's PRINT lines and the files of their units.
    TDeckOutputs outputs;
    std::string deckError;
    // The deck is read only when some quantity is a PRINT value.
    const bool needsDeck = std::any_of(quantities.begin(), quantities.end(), [](const TResultQuantity& q) {
        return q.Source == TResultQuantity::Print;
    });
    // When the deck cannot be read, its error becomes the reason of every PRINT cell, while column
    // quantities are still collected.
    const bool deckRead = !needsDeck || ReadDeckOutputs(deck, outputs, deckError);

    for (int run = 1; run <= table.RunCount; ++run) {
        auto& cells = results.Runs[static_cast<std::size_t>(run) - 1];
        // Failed runs count only when there is no run record. A negative code means the engine
        // crashed, and every cell of the run gets the same reason.
        if (const auto failed = options.Failed.find(run); !options.Record && failed != options.Failed.end()) {
            const std::string reason =
                failed->second < 0
                    ? "run " + std::to_string(run) + " failed: the engine crashed"
                    : "run " + std::to_string(run) + " failed with code " + std::to_string(failed->second);
            for (TResultCell& c : cells)
                c = None(reason);
            continue;
        }
        std::optional<std::filesystem::file_time_type> deckTime;
        if (options.Record) {
            // Only a run of the latest table run that ended, on the values the row holds now.
            if (const std::string why = RecordedRunMismatch(table, *options.Record, run); !why.empty()) {
                for (TResultCell& c : cells)
                    c = None(why);
                continue;
            }
            // A start of 0 means the record carries no time, and the files are read without an age
            // check. Otherwise the start is taken as a count of file_time_type ticks.
            if (const int64_t start = options.Record->Find(run)->Start; start != 0)
                deckTime = std::filesystem::file_time_type(std::filesystem::file_time_type::duration(start));
        }
        // A run deck that is still there dates the run: a file older than it is left from before.
        std::string runDeck = RunDeckName(deck, run);
        if (!options.RunDirectory.empty())
            runDeck = JoinPath(options.RunDirectory, FileNamePart(runDeck));
        std::error_code ec;
        // Without a record, the run deck's write time dates the run, but only when RanOnly is
        // empty or names this run. A run deck whose time cannot be read leaves no age check.
        if (const auto t = std::filesystem::last_write_time(runDeck, ec);
            !options.Record && !ec && (options.RanOnly.empty() || options.RanOnly.count(run)))
            deckTime = t;
        // The file cache lives for one run only, so quantities of the same file share one read,
        // while each run reads its own files.
        TRunFiles files(deckTime);

        // A file whose name does not carry the run number is written by every run: it holds the
        // values of whichever run wrote it last, so it is no run's result.
        const auto shared = [&](const std::string& file) {
            return RunsShareFile(file, deck, table.RunCount, options.RunDirectory)
                       ? std::optional<TResultCell>(
                             None("every run writes " +
                                  FileNamePart(RunOutputPath(file, deck, run, options.RunDirectory))))
                       : std::nullopt;
        };
        for (std::size_t q = 0; q < quantities.size(); ++q) {
            const TResultQuantity& quantity = quantities[q];
            if (quantity.Source == TResultQuantity::Column) {
                if (const auto none = shared(quantity.File))
                    cells[q] = *none;
                else
                    cells[q] =
                        ColumnResult(files.Get(RunOutputPath(quantity.File, deck, run, options.RunDirectory)),
                                     quantity.Name, quantity.Reduction, quantity.XColumn);
                continue;
            }
            // A PRINT value needs the deck's PRINT lines, so a failed deck read leaves the cell
            // with that error.
            if (!deckRead) {
                cells[q] = None(deckError);
                continue;
            }
            // The last row of the first PRINT file that carries the name.
            const std::string key = NameKey(quantity.Name);
            // This reason stays when no PRINT line names the quantity.
            cells[q] = None("no PRINT line of the deck names " + quantity.Name);
            // The first PRINT line naming the quantity decides: the loop ends there, even when its
            // file lacks the column, and later lines are not tried.
            for (const TDeckOutputs::PrintLine& p : outputs.Prints) {
                if (std::none_of(p.Names.begin(), p.Names.end(),
                                 [&](const std::string& n) { return NameKey(n) == key; }))
                    continue;
                const auto unit = outputs.Units.find(p.Unit);
                if (unit == outputs.Units.end()) {
                    cells[q] = None("unit " + std::to_string(p.Unit) + " has no ASSIGN line");
                    break;
                }
                if (const auto none = shared(unit->second))
                    cells[q] = *none;
                else
                    cells[q] =
                        ColumnResult(files.Get(RunOutputPath(unit->second, deck, run, options.RunDirectory)),
                                     quantity.Name, TResultReduction::Last, {});
                break;
            }
        }
    }
    return results;
}

std::string ResultsSideFileName(const std::string& tableFile) {
    // The side file sits beside the table file and shares its name up to the last dot.
    return UpToLastDot(tableFile) + ".RES";
}

std::string ResultsCsvFileName(const std::string& tableFile) {
    return UpToLastDot(tableFile) + ".results.csv";
}

bool EncodeResultsSideFile(const std::vector<TResultQuantity>& quantities, std::string& out,
                           std::string& error) {
    // The header line, then one line per quantity, each ending with CR LF.
    out = std::string(SideFileHeader) + "\r\n";
    for (const TResultQuantity& q : quantities) {
        // Every field is checked before anything else, because a tab or line end inside one would
        // split the stored line.
        for (const std::string* s : {&q.Caption, &q.File, &q.Name, &q.XColumn})
            if (!SafeText(*s)) {
                error = "The result \"" + q.Caption + "\" holds a tab or a line end.";
                return false;
            }
        // A file is required only for COLUMN quantities; a PRINT value finds its file through the
        // deck.
        if (q.Caption.empty() || q.Name.empty() || (q.Source == TResultQuantity::Column && q.File.empty())) {
            error = "A result quantity lacks its caption, its file or its name.";
            return false;
        }
        // PRINT lines have 3 fields; COLUMN lines have 6, the X column possibly empty, which is
        // exactly what DecodeResultsSideFile expects.
        if (q.Source == TResultQuantity::Print)
            out += "PRINT\t" + q.Caption + "\t" + q.Name + "\r\n";
        else
            out += "COLUMN\t" + q.Caption + "\t" + q.File + "\t" + q.Name + "\t" +
                   ReductionWord(q.Reduction) + "\t" + q.XColumn + "\r\n";
    }
    return true;
}

bool DecodeResultsSideFile(std::string_view text, const std::string& fileName,
                           std::vector<TResultQuantity>& quantities, std::string& error) {
    std::vector<TResultQuantity> read;
    // Lines are no longer counted once a problem is found, so number ends as the line that failed.
    int number = 0;
    std::string problem;
    ForEachLine(text, [&](std::string_view line) {
        if (!problem.empty())
            return;
        ++number;
        if (number == 1) {
            if (line != SideFileHeader)
                problem = "it does not start with \"" + std::string(SideFileHeader) + "\"";
            return;
        }
        // A carriage return left inside a line is refused, not kept as part of a field.
        if (line.find('\r') != std::string_view::npos) {
            problem = "a carriage return inside the line";
            return;
        }
        const std::vector<std::string> f = TabFields(line);
        TResultQuantity q;
        // The field count must match exactly, so a COLUMN line with an extra trailing tab is
        // refused.
        if (f[0] == "PRINT" && f.size() == 3) {
            q.Source = TResultQuantity::Print;
            q.Caption = f[1];
            q.Name = f[2];
        } else if (f[0] == "COLUMN" && f.size() == 6) {
            const auto reduction = ReductionFromWord(f[4]);
            if (!reduction) {
                problem = "unknown reduction \"" + f[4] + "\"";
                return;
            }
            q.Caption = f[1];
            q.File = f[2];
            q.Name = f[3];
            q.Reduction = *reduction;
            q.XColumn = f[5];
        } else {
            problem = "expected PRINT with 3 fields or COLUMN with 6 fields";
            return;
        }
        // The same rule as EncodeResultsSideFile, so any list read back could be written again.
        if (q.Caption.empty() || q.Name.empty() || (q.Source == TResultQuantity::Column && q.File.empty())) {
            problem = "an empty caption, file or name";
            return;
        }
        read.push_back(std::move(q));
    });
    if (number == 0)
        problem = "it is empty";
    if (!problem.empty()) {
        error = "The result file " + fileName + " is damaged in line " + std::to_string(std::max(number, 1)) +
                ": " + problem + ".";
        return false;
    }
    // quantities is replaced only on success; a damaged file leaves the caller's list as it was.
    quantities = std::move(read);
    return true;
}

bool ReadResultsSideFile(const std::string& path, std::vector<TResultQuantity>& quantities,
                         std::string& error) {
    // The list is cleared first, so a failed read returns no stale quantities.
    quantities.clear();
    const std::string found = ResolveCase(path);
    std::error_code ec;
    // A missing side file is no error: the table simply has no result quantities.
    if (!std::filesystem::exists(found, ec))
        return true;
    std::string text;
    if (!ReadWholeFile(found, text, error))
        return false;
    return DecodeResultsSideFile(text, found, quantities, error);
}

bool WriteResultsSideFile(const std::string& path, const std::vector<TResultQuantity>& quantities,
                          std::string& error) {
    const std::string found = ResolveCase(path);
    // An empty list removes the side file; removing a file that is not there sets no error code.
    if (quantities.empty()) {
        std::error_code ec;
        std::filesystem::remove(found, ec);
        if (ec) {
            error = "Cannot remove " + found + ": " + ec.message();
            return false;
        }
        return true;
    }
    std::string text;
    if (!EncodeResultsSideFile(quantities, text, error))
        return false;
    return WriteFileAtomically(found, text, error);
}

TResultsCsv MakeResultsCsv(const TTable& typed, const std::vector<TResultQuantity>& quantities,
                           const TCollectedResults& results, const TTableRunRecord* record) {
    // With a record, the variable columns show the values the runs used, not the ones typed since.
    const TTable table = record ? ValuesAsRun(typed, *record) : typed;
    TResultsCsv csv;
    csv.Header.push_back("run");
    for (const TTableVariable& v : table.Variables)
        csv.Header.push_back(TrimmedBoth(v.Name));
    for (const TResultQuantity& q : quantities)
        csv.Header.push_back(q.Caption);
    // Each row follows the header: the run number, one value per variable, one cell per quantity.
    for (int run = 1; run <= table.RunCount; ++run) {
        std::vector<std::optional<double>> row;
        row.push_back(run);
        for (const TTableVariable& v : table.Variables) {
            const auto r = static_cast<std::size_t>(run);
            // Values outside -1e20 .. 1e20 become empty fields, so "Enter value" (9.99e99) and
            // blank (1e99) cells write nothing, as does a run with no stored value.
            const Real x = r < v.Values.size() ? v.Values[r] : TableEnterValue;
            row.push_back(x < TableUndefinedFrom && x > -TableUndefinedFrom ? std::optional<double>(double(x))
                                                                            : std::nullopt);
        }
        for (std::size_t q = 0; q < quantities.size(); ++q) {
            const TResultCell* c = results.Cell(run, q);
            row.push_back(c ? c->Value : std::nullopt);
        }
        csv.Rows.push_back(std::move(row));
    }
    return csv;
}

// Each record ends with CR LF; a row cell without a value writes nothing between its commas.
std::string EncodeResultsCsv(const TResultsCsv& csv) {
    std::string out;
    for (std::size_t i = 0; i < csv.Header.size(); ++i) {
        if (i > 0)
            out += ',';
        AppendCsvField(out, csv.Header[i]);
    }
    out += "\r\n";
    for (const auto& row : csv.Rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += ',';
            if (row[i])
                AppendCsvNumber(out, *row[i]);
        }
        out += "\r\n";
    }
    return out;
}

// A small CSV reader for what EncodeResultsCsv writes and what a spreadsheet makes of it: fields split
// at commas, a field in double quotes may hold commas, quotes (doubled) and line ends; records end with
// LF or CR LF, the last one also without.
bool DecodeResultsCsv(std::string_view text, const std::string& fileName, TResultsCsv& csv,
                      std::string& error) {
    TResultsCsv read;
    std::vector<std::string> record;
    std::string field;
    // line counts the line feeds seen so far, and recordLine the line where the current record
    // began; messages name recordLine.
    int line = 1, recordLine = 1;
    std::size_t i = 0;
    const auto fail = [&](const std::string& what) {
        error = "The results file " + fileName + " is damaged in line " + std::to_string(recordLine) + ": " +
                what + ".";
        return false;
    };
    const auto endRecord = [&]() -> bool {
        // The first record is the header; each later record must have as many fields as the
        // header.
        if (read.Header.empty()) {
            read.Header = std::move(record);
        } else {
            if (record.size() != read.Header.size())
                return fail(std::to_string(record.size()) + " fields where the header has " +
                            std::to_string(read.Header.size()));
            std::vector<std::optional<double>> row;
            for (const std::string& f : record) {
                double v = 0;
                // An empty field is no value. Example: "1,,2.5" gives 1, no value, 2.5.
                if (f.empty())
                    row.push_back(std::nullopt);
                else if (ParseNumberField(f, v))
                    row.push_back(v);
                else
                    return fail("\"" + f.substr(0, 40) + "\" is no number");
            }
            read.Rows.push_back(std::move(row));
        }
        record.clear();
        recordLine = line;
        return true;
    };
    while (i < text.size()) {
        // One field.
        field.clear();
        bool quoted = false;
        if (text[i] == '"') {
            quoted = true;
            ++i;
            while (true) {
                // Running out of text before the closing quote is an error, and the whole file is
                // refused.
                if (i >= text.size())
                    return fail("a quoted field has no closing quote");
                if (text[i] == '"') {
                    // Two quotes in a row stand for one quote inside the field.
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                // A line feed inside quotes belongs to the field: it moves the line count but does
                // not end the record.
                if (text[i] == '\n')
                    ++line;
                field += text[i++];
            }
        }
        // Reads an unquoted field up to a comma or line end; after a closing quote, any character
        // here is an error.
        while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
            if (quoted)
                return fail("text after a closing quote");
            field += text[i++];
        }
        record.push_back(field);
        // Text ending without a line end leaves the last record for the check after the loop.
        if (i >= text.size())
            break;
        if (text[i] == ',') {
            ++i;
            // A comma at the very end of the text still stands for one more, empty field.
            if (i == text.size())
                record.emplace_back();
            continue;
        }
        if (text[i] == '\r') {
            // A lone CR is refused rather than taken as a line end.
            if (i + 1 >= text.size() || text[i + 1] != '\n')
                return fail("a carriage return without a line feed");
            ++i;
        }
        ++i; // the line feed
        ++line;
        if (!endRecord())
            return false;
    }
    // The last record, when the text does not end with a line end.
    if (!record.empty() && !endRecord())
        return false;
    // Empty text never sets a header, so it fails here.
    if (read.Header.empty())
        return fail("it has no header");
    // The caller's table is replaced only on success.
    csv = std::move(read);
    return true;
}

bool WriteResultsCsv(const std::string& path, const TResultsCsv& csv, std::string& error) {
    // Written in one step through WriteFileAtomically, so a failed write does not leave a
    // half-written CSV.
    return WriteFileAtomically(path, EncodeResultsCsv(csv), error);
}

bool ReadResultsCsv(const std::string& path, TResultsCsv& csv, std::string& error) {
    std::string text;
    const std::string found = ResolveCase(path);
    if (!ReadWholeFile(found, text, error))
        return false;
    return DecodeResultsCsv(text, found, csv, error);
}

bool CollectAndWriteTableResults(const TTable& table, const TCollectOptions& options,
                                 TCollectedResults& results, std::string& error) {
    std::vector<TResultQuantity> quantities;
    // A table never saved takes its file name from the deck, so its side file and CSV go beside
    // that name.
    const std::string tableFile =
        table.FileName.empty() ? TableFileNameForDeck(table.DeckName.Text) : table.FileName;
    if (!ReadResultsSideFile(ResultsSideFileName(tableFile), quantities, error))
        return false;
    // With no quantities, nothing is collected and no CSV is written; results is left untouched.
    if (quantities.empty())
        return true;
    TCollectOptions withRecord = options;
    TTableRunRecord record;
    bool found = false;
    // A record read from the table's run record file is used only when the caller passed none.
    if (!withRecord.Record) {
        if (!ReadRunRecord(RunRecordFileName(tableFile), record, found, error))
            return false;
        // A record of runs elsewhere (or here, when collecting runs elsewhere) speaks of other files.
        if (found && record.RunDirectory == options.RunDirectory)
            withRecord.Record = &record;
    }
    results = CollectResults(table, quantities, withRecord);
    // The record goes to MakeResultsCsv as well, so the variable columns match the values the runs
    // used.
    return WriteResultsCsv(ResultsCsvFileName(tableFile),
                           MakeResultsCsv(table, quantities, results, withRecord.Record), error);
}

} // namespace bramoli
