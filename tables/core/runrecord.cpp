/*
 * Keeps the record of a table's latest run: for each run its state, exit code and start, and each
 * variable's value both as typed and as written into the run deck. PlanRunRecord builds it before
 * a run, EncodeRunRecord and DecodeRunRecord turn it into tab-separated text with CR LF line ends,
 * and ReadRunRecord and WriteRunRecord keep it in the table's ".RUNS" file. RecordedRunMismatch
 * compares one recorded run with the table as it is now; ValuesAsRun and the overlay plot use it
 * to trust only runs that ended well on unchanged values. RunFilesOf and RemoveRunTemporaries name
 * a run deck's output files and remove temporaries left beside them.
 */
#include "runrecord.h"

#include "decklines.h"
#include "paths.h"
#include "tabledeck.h"
#include "textio.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace bramoli {

namespace {

// Every record text must start with this line; DecodeRunRecord rejects any other first line.
constexpr const char* RecordHeader = "TABLERUN 1";

const char* StateWord(TRecordedRun::State s) {
    switch (s) {
    case TRecordedRun::Planned:
        return "planned";
    case TRecordedRun::Started:
        return "started";
    case TRecordedRun::Done:
        return "done";
    case TRecordedRun::Failed:
        return "failed";
    case TRecordedRun::Stopped:
        return "stopped";
    }
    // Reached only for a value outside the enum, which is then written as planned.
    return "planned";
}

// Tries each state's word in turn; an unknown word fails, which makes its RUN line damaged.
bool StateFromWord(const std::string& w, TRecordedRun::State& s) {
    for (auto c : {TRecordedRun::Planned, TRecordedRun::Started, TRecordedRun::Done, TRecordedRun::Failed,
                   TRecordedRun::Stopped})
        if (w == StateWord(c)) {
            s = c;
            return true;
        }
    return false;
}

/// 21 significant digits read back as the same 64-bit mantissa.
std::string ExactText(Real x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", x);
    return buffer;
}

// The whole text must be consumed: "1.5x" fails, and so does an empty field.
bool ExactValue(const std::string& text, Real& x) {
    if (text.empty())
        return false;
    char* end = nullptr;
    x = std::strtold(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// Same rule as ExactValue, base 10 only, so "0x10" fails.
bool WholeInt(const std::string& text, long long& v) {
    if (text.empty())
        return false;
    char* end = nullptr;
    v = std::strtoll(text.c_str(), &end, 10);
    return end == text.c_str() + text.size();
}

// Splits on every tab and keeps empty fields: "A\t\tB" gives three fields and an empty line gives
// one empty field, so f[0] always exists.
std::vector<std::string> Fields(std::string_view line) {
    std::vector<std::string> f;
    std::size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        f.emplace_back(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start));
        if (tab == std::string_view::npos)
            return f;
        start = tab + 1;
    }
}

// A run past the end of Values reads as TableEnterValue rather than out of range.
Real ValueOf(const TTableVariable& v, int run) {
    const auto r = static_cast<std::size_t>(run);
    return r < v.Values.size() ? v.Values[r] : TableEnterValue;
}

std::string DeckText(const TTableVariable& v, Real x) {
    return RunDeckValueText(v, x);
}

} // namespace

const TRecordedRun* TTableRunRecord::Find(int run) const {
    for (const TRecordedRun& r : Runs)
        if (r.Run == run)
            return &r;
    return nullptr;
}

TRecordedRun* TTableRunRecord::Find(int run) {
    return const_cast<TRecordedRun*>(static_cast<const TTableRunRecord*>(this)->Find(run));
}

std::string RunRecordFileName(const std::string& tableFile) {
    return UpToLastDot(tableFile) + ".RUNS";
}

// An empty runs list plans every run. Runs outside the list keep their previous entries only when
// the previous record has the same deck, names and directory and runs is not empty; with 5 runs,
// runs {2,4} and a matching previous record, the result holds old 1, 3, 5 and new 2, 4. Entries
// are added in ascending run order, which DecodeRunRecord requires.
TTableRunRecord PlanRunRecord(const TTable& table, const std::vector<int>& runs,
                              const TTableRunRecord* previous, const std::string& runDirectory) {
    TTableRunRecord record;
    record.Deck = table.DeckName.Text;
    record.RunDirectory = runDirectory;
    for (const TTableVariable& v : table.Variables)
        record.Names.push_back(TrimmedBoth(v.Name));
    const bool keep = previous && !runs.empty() && previous->Deck == record.Deck &&
                      previous->Names == record.Names && previous->RunDirectory == runDirectory;
    for (int run = 1; run <= table.RunCount; ++run) {
        const bool planned = runs.empty() || std::find(runs.begin(), runs.end(), run) != runs.end();
        if (!planned) {
            if (const TRecordedRun* old = keep ? previous->Find(run) : nullptr)
                record.Runs.push_back(*old);
            continue;
        }
        TRecordedRun r;
        r.Run = run;
        for (const TTableVariable& v : table.Variables) {
            const Real x = ValueOf(v, run);
            r.Typed.push_back(x);
            // Values at or above TableUndefinedFrom get an empty deck text, so Typed and AsRun
            // stay the same length.
            r.AsRun.push_back(x < TableUndefinedFrom ? DeckText(v, x) : std::string());
        }
        record.Runs.push_back(std::move(r));
    }
    return record;
}

// An empty string means the run ended well on the values and names the table holds now; any other
// result is the reason to show. A negative exit code is reported as a crash.
std::string RecordedRunMismatch(const TTable& table, const TTableRunRecord& record, int run) {
    const std::string name = "run " + std::to_string(run);
    const TRecordedRun* r = record.Find(run);
    if (!r || record.Deck != table.DeckName.Text)
        return name + " did not run in the latest table run";
    switch (r->At) {
    case TRecordedRun::Planned:
        return name + " did not run in the latest table run";
    case TRecordedRun::Started:
    case TRecordedRun::Stopped:
        return name + " was stopped before it ended";
    case TRecordedRun::Failed:
        return r->ExitCode < 0 ? name + " failed: the engine crashed"
                               : name + " failed with code " + std::to_string(r->ExitCode);
    case TRecordedRun::Done:
        break;
    }
    // Names are compared by position after trimming and values exactly, so renaming, adding,
    // removing or reordering a variable counts as a change.
    bool same = r->Typed.size() == table.Variables.size() && record.Names.size() == table.Variables.size();
    for (std::size_t k = 0; same && k < table.Variables.size(); ++k)
        same = record.Names[k] == TrimmedBoth(table.Variables[k].Name) &&
               r->Typed[k] == ValueOf(table.Variables[k], run);
    return same ? std::string() : "the values of " + name + " changed since it ran";
}

// Each run that passes RecordedRunMismatch gets its values replaced by the numbers its deck texts
// read back as; an empty or unreadable text leaves the typed value.
TTable ValuesAsRun(const TTable& table, const TTableRunRecord& record) {
    TTable out = table;
    for (int run = 1; run <= table.RunCount; ++run) {
        if (!RecordedRunMismatch(table, record, run).empty())
            continue;
        // Not null, since the mismatch check above found the run.
        const TRecordedRun& r = *record.Find(run);
        for (std::size_t k = 0; k < out.Variables.size() && k < r.AsRun.size(); ++k) {
            Real x = 0;
            if (TryParseReal(r.AsRun[k], x) && static_cast<std::size_t>(run) < out.Variables[k].Values.size())
                out.Variables[k].Values[static_cast<std::size_t>(run)] = x;
        }
    }
    return out;
}

// Lists up to most lines where a value's deck text reads back as another double than the one
// typed. The inner break only ends one run's variables; the outer condition then ends the loop.
std::vector<std::string> ValuesCutByRunDecks(const TTable& table, std::size_t most) {
    std::vector<std::string> lines;
    for (int run = 1; run <= table.RunCount && lines.size() < most; ++run)
        for (const TTableVariable& v : table.Variables) {
            const Real x = ValueOf(v, run);
            if (!(x < TableUndefinedFrom && x > -TableUndefinedFrom))
                continue;
            const std::string text = DeckText(v, x);
            Real back = 0;
            // The number the cell shows in full: the shortest text that reads back as the double.
            if (TryParseReal(text, back) && static_cast<double>(back) != static_cast<double>(x)) {
                char typed[64];
                std::snprintf(typed, sizeof typed, "%.17g", static_cast<double>(x));
                std::string shown = typed;
                // The first precision from 1 to 17 that reads back to the same double is shown; 17
                // digits always do, so the %.17g default remains only if strtod disagrees.
                for (int p = 1; p <= 17; ++p) {
                    std::snprintf(typed, sizeof typed, "%.*g", p, static_cast<double>(x));
                    if (std::strtod(typed, nullptr) == static_cast<double>(x)) {
                        shown = typed;
                        break;
                    }
                }
                lines.push_back("run " + std::to_string(run) + ", " + TrimmedBoth(v.Name) + ": " + shown +
                                " runs as " + text);
                if (lines.size() >= most)
                    break;
            }
        }
    return lines;
}

// A RUN line has run, state, exit code, start, then all typed values and then all deck texts, 5 +
// 2k fields for k names, which decoding checks. Deck, directory, names and texts must hold no tab
// or line end, as decoding splits on them.
std::string EncodeRunRecord(const TTableRunRecord& record) {
    std::string out = std::string(RecordHeader) + "\r\n";
    out += "DECK\t" + record.Deck + "\r\n";
    out += "DIRECTORY\t" + record.RunDirectory + "\r\n";
    out += "NAMES";
    for (const std::string& n : record.Names)
        out += "\t" + n;
    out += "\r\n";
    for (const TRecordedRun& r : record.Runs) {
        out += "RUN\t" + std::to_string(r.Run) + "\t" + StateWord(r.At) + "\t" + std::to_string(r.ExitCode) +
               "\t" + std::to_string(r.Start);
        for (Real x : r.Typed)
            out += "\t" + ExactText(x);
        for (const std::string& s : r.AsRun)
            out += "\t" + s;
        out += "\r\n";
    }
    return out;
}

// Parses into a local record and assigns the caller's record only on success, so a damaged text
// leaves it unchanged.
bool DecodeRunRecord(std::string_view text, const std::string& fileName, TTableRunRecord& record,
                     std::string& error) {
    TTableRunRecord read;
    int number = 0;
    std::string problem;
    bool deck = false, directory = false, names = false;
    ForEachLine(text, [&](std::string_view line) {
        // After the first problem later lines are ignored, so number stays at the damaged line for
        // the message.
        if (!problem.empty())
            return;
        ++number;
        if (number == 1) {
            if (line != RecordHeader)
                problem = "it does not start with \"" + std::string(RecordHeader) + "\"";
            return;
        }
        if (line.find('\r') != std::string_view::npos) {
            problem = "a carriage return inside the line";
            return;
        }
        std::vector<std::string> f = Fields(line);
        if (f[0] == "DECK" && f.size() == 2 && !deck) {
            read.Deck = f[1];
            deck = true;
        } else if (f[0] == "DIRECTORY" && f.size() == 2 && !directory) {
            read.RunDirectory = f[1];
            directory = true;
        } else if (f[0] == "NAMES" && !names) {
            read.Names.assign(f.begin() + 1, f.end());
            names = true;
        } else if (f[0] == "RUN" && names) {
            const std::size_t k = read.Names.size();
            long long run = 0, code = 0, start = 0;
            TRecordedRun r;
            // Run numbers must lie in 1 to TableMaxRuns and strictly increase, so a duplicated run
            // is damage; RUN lines are accepted only after NAMES fixes k.
            if (f.size() != 5 + 2 * k || !WholeInt(f[1], run) || run < 1 || run > TableMaxRuns ||
                !StateFromWord(f[2], r.At) || !WholeInt(f[3], code) || !WholeInt(f[4], start) ||
                (!read.Runs.empty() && read.Runs.back().Run >= run)) {
                problem = "a RUN line that is not run, state, exit code, start and two values per variable";
                return;
            }
            r.Run = static_cast<int>(run);
            r.ExitCode = static_cast<int>(code);
            r.Start = start;
            for (std::size_t i = 0; i < k; ++i) {
                Real x = 0;
                if (!ExactValue(f[5 + i], x)) {
                    problem = "\"" + f[5 + i].substr(0, 40) + "\" is no number";
                    return;
                }
                r.Typed.push_back(x);
            }
            r.AsRun.assign(f.begin() + 5 + static_cast<std::ptrdiff_t>(k), f.end());
            read.Runs.push_back(std::move(r));
        } else {
            problem = "unexpected line";
        }
    });
    if (problem.empty() && (!deck || !directory || !names))
        problem = number == 0 ? "it is empty" : "it lacks its DECK, DIRECTORY or NAMES line";
    if (!problem.empty()) {
        error = "The run record " + fileName + " is damaged in line " + std::to_string(std::max(number, 1)) +
                ": " + problem + ".";
        return false;
    }
    record = std::move(read);
    return true;
}

// A missing file is success with found false and an empty record; the case-resolved name is used
// both for reading and in the error text.
bool ReadRunRecord(const std::string& path, TTableRunRecord& record, bool& found, std::string& error) {
    record = {};
    const std::string name = ResolveCase(path);
    std::error_code ec;
    found = std::filesystem::exists(name, ec);
    if (!found)
        return true;
    std::string text;
    if (!ReadWholeFile(name, text, error))
        return false;
    return DecodeRunRecord(text, name, record, error);
}

bool WriteRunRecord(const std::string& path, const TTableRunRecord& record, std::string& error) {
    return WriteFileAtomically(ResolveCase(path), EncodeRunRecord(record), error);
}

// Listing and log are named from the part before the last dot, the plot file from the part before
// the first: "A.B.DAT" gives "A.B.LST", "A.B.log" and "A.PLT". An unreadable deck yields just
// these three.
std::vector<std::string> RunFilesOf(const std::string& runDeck) {
    const std::string stem = UpToLastDot(runDeck);
    std::vector<std::string> files = {stem + ".LST", stem + ".log", UpToFirstDot(runDeck) + ".PLT"};
    std::vector<std::string> lines;
    int error = 0;
    if (ReadFileLines(runDeck, lines, error))
        for (const std::string& line : lines)
            if (const auto assigned = AssignedOutputFile(line, runDeck)) {
                std::string name = Unquote(TrimmedBoth(*assigned));
                // Backslashes become slashes and relative names are joined to the deck's
                // directory, so assigned files resolve where the run deck lies.
                std::replace(name.begin(), name.end(), '\\', '/');
                if (!IsAbsolutePath(name))
                    name = JoinPath(DirPart(runDeck), name);
                files.push_back(name);
            }
    return files;
}

// Removes regular files named NAME.tmp- plus exactly six letters or digits in each file's
// directory, the current one when it has none, and returns how many went. An unreadable directory
// is skipped silently.
int RemoveRunTemporaries(const std::vector<std::string>& files) {
    int removed = 0;
    for (const std::string& file : files) {
        const std::string dir = DirPart(file).empty() ? std::string(".") : DirPart(file);
        const std::string prefix = FileNamePart(file) + ".tmp-";
        std::error_code ec;
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
                continue;
            if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                             [](unsigned char c) { return std::isalnum(c) != 0; }))
                continue;
            std::error_code removeError;
            if (it->is_regular_file(removeError) && std::filesystem::remove(it->path(), removeError))
                ++removed;
        }
    }
    return removed;
}

} // namespace bramoli
