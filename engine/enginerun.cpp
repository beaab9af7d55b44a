/*
 * Main turns the command line into one deck path, the "/N" switch and unknown switches; Run then
 * resolves the deck path, reads, parses and compiles the deck, binds the ASSIGN files, simulates
 * into the plot and PRINT files, and writes the listing and lastly the log. One Diagnostics object
 * collects every message, and a RunReport gathers the deck, the program, the files read and
 * written and the step count for the listing and the log. Simulation runs only when no error has
 * been reported.
 */
#include "enginerun.h"

#include "columnfile.h"
#include "compiler.h"
#include "deckreader.h"
#include "enginepaths.h"
#include "listingwriter.h"
#include "runreport.h"
#include "simulator.h"
#include "textutil.h"
#include "unitfiles.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace zephor {

namespace {

constexpr const char* kEol = "\r\n";
constexpr const char* kTitle = "ZEPHOR demo simulation engine 1.0";

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    char text[32] = "?";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    return text;
}

std::string Seconds(double seconds) {
    char text[32];
    // Three decimals in fixed notation, so 1.5 gives "1.500"; "?" if the text does not fit.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 3);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

std::string Plural(std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// The seconds a run is to take at least, from ZEPHOR_PACE; 0 when unset or not a positive number.
double PaceSeconds() {
    const char* text = std::getenv("ZEPHOR_PACE");
    if (!text || !*text)
        return 0;
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    // The whole variable must be a number, so "2s" gives 0; a pace is capped at one day, 86400
    // seconds.
    return *end == '\0' && std::isfinite(seconds) && seconds > 0 ? std::min(seconds, 86400.0) : 0;
}

// Hands every row to the open column files. With a pace, step k is written no earlier than k / steps
// of the pace after the start, so a demonstration can be watched as it grows.
class FileSink : public StepSink {
public:
    // Steps are clamped to at least 1, so the due-time division in Row never divides by zero.
    FileSink(std::vector<std::unique_ptr<ColumnFile>>& files, std::size_t steps, double pace)
        : files_(files), steps_(std::max<std::size_t>(1, steps)), pace_(pace) {}
    bool Row(const double* values) override {
        if (pace_ > 0) {
            // Row k (counted from 0) is due at the start plus pace times k over steps: a pace of
            // 10 s over 100 steps puts row 50 at 5 s, and the first row is due at once.
            const auto due = started_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(pace_ * static_cast<double>(row_) /
                                                                          static_cast<double>(steps_)));
            std::this_thread::sleep_until(due);
        }
        ++row_;
        bool ok = true;
        // Each file gets the row even after another has failed, because Row is called before ok is
        // tested.
        for (auto& f : files_)
            ok = f->Row(values) && ok;
        return ok;
    }

private:
    std::vector<std::unique_ptr<ColumnFile>>& files_;
    std::size_t steps_;
    double pace_;
    std::size_t row_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// Runs the program, writing the plot file (TIME and every equation) and each PRINT file (TIME and its
// names); false when a file could not be written.
bool SimulateToFiles(Program& program, const UnitFiles& files, const std::string& plot, Diagnostics& diag,
                     RunReport& report) {
    struct Label {
        std::string kind; // "Plot file", "PRINT file"
        std::string note; // "unit 6, "
    };
    // labels and columnFiles are pushed together only when a file opens, so index i of one always
    // belongs to index i of the other.
    std::vector<Label> labels; // one per open file
    std::vector<std::unique_ptr<ColumnFile>> columnFiles;
    bool writeFailed = false;
    std::string error;
    // A failed open is reported on the given line and marks the run failed, but the remaining
    // files are still tried, so every file that cannot be opened gets its own message.
    auto open = [&](const std::string& path, const std::vector<std::string>& names,
                    const std::vector<int>& slots, std::string kind, std::string note, int line) {
        auto file = std::make_unique<ColumnFile>();
        if (!file->Open(path, names, slots, &error)) {
            diag.Error(line, error);
            writeFailed = true;
            return;
        }
        labels.push_back({std::move(kind), std::move(note)});
        columnFiles.push_back(std::move(file));
    };

    // The plot columns are TIME, then every equation in program order, each found by its slot.
    std::vector<std::string> names{"TIME"};
    std::vector<int> slots{Program::kTimeSlot};
    for (const CodePiece& eq : program.equations) {
        names.push_back(program.symbols[eq.slot].name);
        slots.push_back(eq.slot);
    }
    open(plot, names, slots, "Plot file", "", 0);
    for (const UnitFiles::Output& out : files.Outputs()) {
        std::vector<std::string> printNames{"TIME"};
        std::vector<int> printSlots{Program::kTimeSlot};
        printNames.insert(printNames.end(), out.print->names.begin(), out.print->names.end());
        printSlots.insert(printSlots.end(), out.print->slots.begin(), out.print->slots.end());
        open(out.path, printNames, printSlots, "PRINT file", "unit " + std::to_string(out.unit) + ", ",
             out.line);
    }
    if (writeFailed)
        return false; // the files opened so far are removed

    FileSink sink(columnFiles, program.steps, PaceSeconds());
    Simulator::Outcome outcome = Simulator::Run(program, sink);
    report.simulated = true;
    report.stepsDone = outcome.stepsDone;
    report.lastValues = std::move(outcome.lastValues);
    // A failed equation is reported with its line and the steps done, and the files are still
    // committed below.
    if (outcome.failed)
        diag.Error(outcome.line,
                   outcome.message + "; the run stopped after " + Plural(outcome.stepsDone, "step"));
    for (const DataLookups::Lookup& l : program.lookups.Items()) {
        // The path is that of the input bound to the lookup's unit; when several match, the last
        // listed wins, and it stays empty when none does.
        const std::string what = "DATA of unit " + std::to_string(l.unit) + " was asked ";
        std::string path;
        for (const UnitFiles::Input& in : files.Inputs())
            if (in.unit == l.unit)
                path = in.path;
        // One warning per DATA call, naming each side of the file it went past.
        if (l.before && l.after)
            diag.Warning(l.line, what + "before the first and beyond the last row of " + path +
                                     "; its first and last rows were used");
        else if (l.before)
            diag.Warning(l.line, what + "before the first row of " + path + "; its first row was used");
        else if (l.after)
            diag.Warning(l.line, what + "beyond the last row of " + path + "; its last row was used");
    }
    // Rows written before a failure stay: they show the run up to the step that failed.
    for (std::size_t i = 0; i < columnFiles.size(); ++i) {
        ColumnFile& f = *columnFiles[i];
        // A failed commit is reported without a line and marks a write failure, yet the remaining
        // files are still committed.
        if (f.Commit(&error)) {
            report.outputs.push_back(
                {labels[i].kind, f.Path(),
                 labels[i].note + Plural(f.Columns(), "column") + ", " + Plural(f.Rows(), "row")});
        } else {
            diag.Error(0, error);
            writeFailed = true;
        }
    }
    return !writeFailed;
}

// Removes a file of an earlier run that this run is about to write. A file the run then cannot write
// (a full disk) is missing afterwards instead of passing for this run's result; only regular files
// are removed, so a directory or device of that name still fails the write with its own message.
void RemoveEarlierOutput(const std::string& path) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec))
        fs::remove(path, ec);
}

// Builds the log: header, every kept diagnostic, a count of dropped ones, files read and written,
// then the end line with totals and exit code; the listing line appears only when listing is not
// empty.
std::string LogText(const std::string& startStamp, const std::string& deck, bool tableRun,
                    const Diagnostics& diag, const RunReport& report, const std::string& listing,
                    int exitCode, double elapsed) {
    std::string text;
    text += std::string(kTitle) + kEol;
    text += "Start    " + startStamp + kEol;
    text += "Deck     " + deck + kEol;
    if (tableRun)
        text += std::string("Switch   /N (table run)") + kEol;
    for (const Diagnostic& d : diag.Items())
        text += Diagnostics::Format(d) + kEol;
    if (diag.Dropped() > 0)
        text += "(" + Plural(diag.Dropped(), "further message") + " not shown)" + kEol;
    for (const FileNote& f : report.inputs)
        text += "Read     " + f.path + " (" + f.detail + ")" + kEol;
    for (const FileNote& f : report.outputs)
        text += "Wrote    " + f.path + " (" + f.detail + ")" + kEol;
    if (!listing.empty())
        text += "Wrote    " + listing + kEol;
    text += "End      " + Timestamp() + ": " + Plural(report.stepsDone, "step") + ", " +
            Plural(diag.ErrorCount(), "error") + ", " + Plural(diag.WarningCount(), "warning") +
            ", exit code " + std::to_string(exitCode) + kEol;
    text += "Elapsed  " + Seconds(elapsed) + " s" + kEol;
    return text;
}

} // namespace

EngineRun::EngineRun(std::string deckPath, bool tableRun, std::vector<std::string> unknownSwitches)
    : deckArg_(std::move(deckPath)), tableRun_(tableRun), unknownSwitches_(std::move(unknownSwitches)) {}

int EngineRun::Main(int argc, const char* const* argv) {
    std::vector<std::string> decks;
    std::vector<std::string> unknown;
    bool tableRun = false;
    // Argument 0 is the program name and is skipped.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A switch is "/" and one letter; anything longer starting with "/" is an absolute path.
        if (arg.size() == 2 && arg[0] == '/' && IsNameStart(arg[1])) {
            // "/N" and "/n" both select a table run; any other letter is kept so Run can warn
            // about it.
            if (arg[1] == 'N' || arg[1] == 'n')
                tableRun = true;
            else
                unknown.push_back(arg);
            continue;
        }
        // Quotes left around a path by a caller that passed them through are not part of it.
        if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"')
            arg = arg.substr(1, arg.size() - 2);
        // Empty arguments, including a bare pair of quotes, are not counted as decks.
        if (!arg.empty())
            decks.push_back(arg);
    }
    // Exactly one deck is required; none or several print the usage and return kExitUsage without
    // writing any file.
    if (decks.size() != 1) {
        std::cerr << (decks.empty() ? "ZEPHOR: no deck named.\n" : "ZEPHOR: more than one deck named.\n")
                  << "Usage: ZEPHOR.exe \"deck path\" [/N]\n";
        return kExitUsage;
    }
    return EngineRun(decks.front(), tableRun, unknown).Run();
}

int EngineRun::Run() {
    const auto started = std::chrono::steady_clock::now();
    const std::string startStamp = Timestamp();
    Diagnostics diag;
    for (const std::string& s : unknownSwitches_)
        diag.Warning(0, "unknown switch " + s + " ignored");

    // The path is made absolute and normalised when possible, so derived paths and SameFile
    // comparisons share one form; a case-insensitive match replaces it only when the exact name is
    // no file and a match exists.
    std::string deck = deckArg_;
    std::error_code ec;
    if (const fs::path absolute = fs::absolute(deck, ec); !ec)
        deck = absolute.lexically_normal().string();
    if (const std::string found = FindFileIgnoringCase(deck); !found.empty())
        deck = found;

    const std::string listing = ListingPathFor(deck);
    const std::string log = LogPathFor(deck);
    const std::string plot = PlotPathFor(deck);
    // The derived names of a deck called "X.LST", "X.log" or "X.PLT" are the deck itself.
    const bool writeListing = !SameFile(listing, deck);
    const bool writeLog = !SameFile(log, deck);
    // A plot path equal to the deck only blocks the simulation here; its error is raised after
    // reading.
    const bool plotIsDeck = SameFile(plot, deck);

    RunReport report;
    report.deckPath = deck;
    report.diagnostics = &diag;
    bool deckUnreadable = false;
    bool writeFailed = false;

    std::string bytes;
    std::string readError;
    DeckText text;
    DeckModel model;
    Program program;
    UnitFiles files;
    // An unreadable deck skips parsing, compiling and binding, but the listing and log are still
    // written and carry the read error.
    if (!ReadFileLimited(deck, kMaxDeckBytes, &bytes, &readError)) {
        diag.Error(0, "the deck " + deck + " " + readError);
        deckUnreadable = true;
    } else {
        // report keeps pointers to text and program, so both must stay alive until the listing is
        // built below.
        text = DeckText(std::move(bytes));
        report.deck = &text;
        model = DeckReader(text, diag).Read();
        program = Compiler(model, diag).Compile();
        report.program = &program;
        // Each derived output path that names the deck is an error, which also keeps the
        // simulation from running.
        for (const auto& [path, what] : {std::pair{listing, "listing"}, {log, "log"}, {plot, "plot file"}})
            if (SameFile(path, deck))
                diag.Error(0, std::string("the ") + what + " " + path +
                                  " would overwrite the deck; give the deck another extension");
        files.Bind(model, program, deck, {listing, log, plot}, diag);
        for (const UnitFiles::Input& in : files.Inputs())
            report.inputs.push_back(
                {"Input file", in.path,
                 "unit " + std::to_string(in.unit) + ", " + Plural(in.table->Rows(), "row")});
    }

    // The listing and log are rewritten in every case, so their old copies are removed here; the
    // plot and PRINT files are removed only when the simulation will run.
    if (writeListing)
        RemoveEarlierOutput(listing);
    if (writeLog)
        RemoveEarlierOutput(log);
    // Warnings do not block the simulation; any error does.
    if (!diag.HasErrors() && !plotIsDeck) {
        RemoveEarlierOutput(plot);
        for (const UnitFiles::Output& out : files.Outputs())
            RemoveEarlierOutput(out.path);
        writeFailed = !SimulateToFiles(program, files, plot, diag, report);
    }

    std::string error;
    bool listingWritten = false;
    if (writeListing) {
        // The listing is built after the simulation, so it can show the steps, last values and
        // written outputs held in report.
        listingWritten = AtomicFile::Save(listing, ListingWriter::Build(report), &error);
        if (!listingWritten) {
            diag.Error(0, error);
            writeFailed = true;
        }
    }

    // When several apply, an unreadable deck (3) ranks above a failed write (4), which ranks above
    // deck or run errors (1); otherwise 0.
    const int exitCode = deckUnreadable     ? kExitDeckUnreadable
                         : writeFailed      ? kExitWriteFailed
                         : diag.HasErrors() ? kExitDeckErrors
                                            : kExitOk;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // The log is built last, once the exit code is fixed, so it can state that code; the listing
    // is named in it only when it was written.
    const std::string logText = LogText(startStamp, deck, tableRun_, diag, report,
                                        listingWritten ? listing : std::string(), exitCode, elapsed);
    int result = exitCode;
    if (writeLog && !AtomicFile::Save(log, logText, &error)) {
        std::cerr << "ZEPHOR: " << error << "\n";
        // A log that cannot be written turns success or deck errors into kExitWriteFailed but
        // keeps code 3; the code written in the log is the one computed before.
        if (result == kExitOk || result == kExitDeckErrors)
            result = kExitWriteFailed;
    }
    // A table run prints nothing to standard output; otherwise a summary line and every kept error
    // are shown.
    if (!tableRun_) {
        std::cout << "ZEPHOR: " << deck << ": " << Plural(report.stepsDone, "step") << ", "
                  << Plural(diag.ErrorCount(), "error") << ", " << Plural(diag.WarningCount(), "warning")
                  << "\n";
        for (const Diagnostic& d : diag.Items())
            if (d.severity == Severity::Error)
                std::cout << "  " << Diagnostics::Format(d) << "\n";
    }
    return result;
}

} // namespace zephor
