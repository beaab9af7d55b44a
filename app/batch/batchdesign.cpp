/*
 * Carries out two verbs over table files. DesignVerb reads its options into a TPlanSettings and
 * picks the plan's variables from the deck's constants, each ranged by --range or its description
 * line. It builds the table with NewTableFromPlan and writes the table, its plan file and, with
 * --results, a results side file, in that order. SensitivityVerb reads a table with its collected
 * results, can narrow them to one result, and prints the report before the optional CSV. Both
 * return 2 for usage problems and 1 for input or write errors.
 */
#include "batchdesign.h"

#include "batchexit.h"
#include "deckconstants.h"
#include "lib1.h"
#include "paths.h"
#include "tablefile.h"
#include "tablestudy.h"

#include <charconv>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>

namespace bramoli {

namespace {

int Usage(std::ostream& err, const std::string& problem) {
    err << "bramoli-batch: " << problem << "\nTry 'bramoli-batch --help'.\n";
    return BatchUsageError;
}

// Parses the whole text as a decimal integer of type T with no sign or spaces; with std::uint64_t
// a text such as "-1" is refused, so --seed takes 0 upward.
template <class T> std::optional<T> Whole(const std::string& text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> Number(const std::string& text) {
    Real v = 0;
    if (!TryParseReal(text, v))
        return std::nullopt;
    return static_cast<double>(v);
}

// Each piece is trimmed and uppercased, and empty pieces are kept. "a, b" gives A and B, "A,"
// gives A and an empty name, and an empty text gives one empty name. The loop runs while at <=
// size so that the piece after the last comma is still taken.
std::vector<std::string> CommaList(const std::string& text) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at <= text.size()) {
        const auto comma = std::min(text.find(',', at), text.size());
        names.push_back(UpperCase(TrimmedBoth(text.substr(at, comma - at))));
        at = comma + 1;
    }
    return names;
}

/// The deck's name as the table stores it: bare when the table lies beside the deck.
std::string DeckNameFor(const std::string& deck, const std::string& tableFile) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path d = fs::absolute(deck, ec);
    const fs::path t = fs::absolute(tableFile, ec);
    // Both paths are made absolute and their folders normalised before the compare. With deck
    // runs/A.DCK and table runs/A.TBL the name is A.DCK; with table out/A.TBL it is the deck's
    // normalised absolute path.
    if (d.parent_path().lexically_normal() == t.parent_path().lexically_normal())
        return d.filename().string();
    return d.lexically_normal().string();
}

} // namespace

// args[0] is design. The seed starts at 1, so a plan without --seed is reproducible. A repeated
// option replaces the earlier value, and a repeated --range for one name keeps the last range.
int DesignVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string deck, tableFile, method, varsText, resultsFile;
    TPlanSettings s;
    s.Seed = 1;
    bool haveRuns = false, haveLevels = false;
    std::map<std::string, std::pair<double, double>> ranges;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the option's value, so the outer loop resumes after it; it returns false
        // when the option is the last argument.
        auto value = [&](std::string& v) {
            if (++i == args.size())
                return false;
            v = args[i];
            return true;
        };
        std::string v;
        if (a == "--scrambled") {
            s.Scrambled = true;
        } else if (a == "--maximin") {
            s.Maximin = true;
        } else if (a == "--method" || a == "--runs" || a == "--levels" || a == "--seed" || a == "--vars" ||
                   a == "--range" || a == "--out" || a == "--results") {
            if (!value(v))
                return Usage(err, "design: " + a + " needs a value");
            if (a == "--method") {
                method = v;
            } else if (a == "--runs" || a == "--levels") {
                const auto n = Whole<int>(v);
                if (!n || *n < 1)
                    return Usage(err,
                                 "design: " + a + " takes a whole number of at least 1, not '" + v + "'");
                (a == "--runs" ? s.Size : s.Levels) = *n;
                (a == "--runs" ? haveRuns : haveLevels) = true;
            } else if (a == "--seed") {
                const auto n = Whole<std::uint64_t>(v);
                if (!n)
                    return Usage(err, "design: --seed takes a whole number from 0 on, not '" + v + "'");
                s.Seed = *n;
            } else if (a == "--vars") {
                varsText = v;
            } else if (a == "--range") {
                const auto eq = v.find('=');
                // The colon is searched for from the '=' on. In "X=0:2.5", eq is 1 and colon is 3,
                // giving 0 and 2.5. eq > 0 refuses a missing name such as "=0:1", and a value
                // lacking '=' or ':' leaves both bounds empty.
                const auto colon = v.find(':', eq == std::string::npos ? 0 : eq);
                std::optional<double> low, high;
                if (eq != std::string::npos && eq > 0 && colon != std::string::npos) {
                    low = Number(v.substr(eq + 1, colon - eq - 1));
                    high = Number(v.substr(colon + 1));
                }
                if (!low || !high)
                    return Usage(err, "design: --range takes NAME=MIN:MAX, not '" + v + "'");
                ranges[UpperCase(TrimmedBoth(v.substr(0, eq)))] = {*low, *high};
            } else if (a == "--out") {
                tableFile = v;
            } else {
                resultsFile = v;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage(err, "design: unknown option '" + a + "'");
        } else if (deck.empty()) {
            deck = a;
        } else {
            return Usage(err, "design takes one deck");
        }
    }
    if (deck.empty())
        return Usage(err, "design needs a deck");
    if (tableFile.empty())
        return Usage(err, "design needs --out TABLE.TBL");
    const auto m = PlanMethodFromWord(method);
    if (!m)
        return Usage(err, "design: --method takes factorial, lhs, sobol, morris or saltelli");
    s.Method = *m;
    if (s.Method != TPlanMethod::Factorial && !haveRuns)
        return Usage(err, "design: " + method + " needs --runs N");
    // Without --levels, a morris plan gets 4 levels and every other method 3, matching the help
    // text's defaults.
    if (!haveLevels)
        s.Levels = s.Method == TPlanMethod::Morris ? 4 : 3;

    const std::string deckFound = ResolveCase(deck);
    const auto constants = ScanDeckConstantsOf(deckFound, 1);
    if (!constants) {
        err << "Cannot read the constants of " << deck << " (no such deck, or no CONSTANTS line).\n";
        return BatchInputError;
    }
    std::map<std::string, const TFormVariable*> byName;
    for (const TFormVariable& c : *constants)
        byName.emplace(TrimmedBoth(c.Name), &c);
    // With --vars, the list is exactly the named constants in the order given. Otherwise it is
    // every constant, in deck order, that has a described range or a --range.
    std::vector<std::string> names;
    if (!varsText.empty()) {
        names = CommaList(varsText);
    } else {
        for (const TFormVariable& c : *constants)
            if (HasDescribedRange(c) || ranges.count(TrimmedBoth(c.Name)))
                names.push_back(TrimmedBoth(c.Name));
    }
    if (names.empty()) {
        err << "No constant of " << deck << " gives a range in its description line; name them with --vars "
            << "and give their ranges with --range NAME=MIN:MAX.\n";
        return BatchInputError;
    }
    for (const std::string& name : names) {
        const auto c = byName.find(name);
        if (c == byName.end()) {
            err << name << " is not a constant of " << deck << ".\n";
            return BatchInputError;
        }
        // Each variable starts from PlanVariableFor; a --range replaces its bounds, and without
        // one the constant must have a described range.
        TPlanVariable v = PlanVariableFor(*c->second);
        if (const auto r = ranges.find(name); r != ranges.end()) {
            v.Min = r->second.first;
            v.Max = r->second.second;
        } else if (!HasDescribedRange(*c->second)) {
            err << name << " has no range in its description line; give it with --range " << name
                << "=MIN:MAX.\n";
            return BatchInputError;
        }
        s.Variables.push_back(v);
    }
    // The reverse check: every --range must name a plan variable, so --vars X with --range Y=0:1
    // is an input error.
    for (const auto& [name, range] : ranges)
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            err << "--range names " << name << ", which is not a variable of the plan.\n";
            return BatchInputError;
        }

    TTable table;
    TPlanRecord record;
    std::string error;
    if (!NewTableFromPlan(DeckNameFor(deckFound, tableFile), s, table, record, error)) {
        err << error << '\n';
        return BatchInputError;
    }
    std::vector<TResultQuantity> quantities;
    // The results file is read before anything is written, so a missing or unreadable one leaves
    // no new files behind.
    if (!resultsFile.empty()) {
        if (!std::filesystem::exists(ResolveCase(resultsFile))) {
            err << "There is no result file " << resultsFile << ".\n";
            return BatchInputError;
        }
        if (!ReadResultsSideFile(resultsFile, quantities, error)) {
            err << error << '\n';
            return BatchInputError;
        }
    }
    table.Geometry = {40, 80, 0, 0, 560, 230};
    // Files are written in the order table, plan, side file; a failed plan or side-file write
    // returns 1 after the files before it have been written.
    const TableFileStatus status = WriteTableFile(tableFile, table);
    if (!status.Ok()) {
        err << status.Message << '\n';
        return BatchInputError;
    }
    if (!WritePlanFile(PlanFileName(tableFile), record, error) ||
        (!resultsFile.empty() && !WriteResultsSideFile(ResultsSideFileName(tableFile), quantities, error))) {
        err << error << '\n';
        return BatchInputError;
    }
    // RunCount comes from the plan record: a morris plan with --runs 10 over 3 variables reports
    // 10 × (3 + 1) = 40 runs.
    out << "Wrote " << tableFile << ": " << record.RunCount << " runs of " << s.Variables.size()
        << " variables (" << PlanMethodWord(s.Method) << ", seed " << s.Seed << "), plan "
        << PlanFileName(tableFile) << '\n';
    return BatchSuccess;
}

// args[0] is sensitivity; --result and --csv each take a non-empty value and may come before or
// after the table file.
int SensitivityVerb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string tableFile, result, csvFile;
    bool haveResult = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--result" || a == "--csv") {
            if (++i == args.size() || args[i].empty())
                return Usage(err, "sensitivity: " + a + " needs a value");
            if (a == "--result") {
                result = args[i];
                haveResult = true;
            } else {
                csvFile = args[i];
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage(err, "sensitivity: unknown option '" + a + "'");
        } else if (tableFile.empty()) {
            tableFile = a;
        } else {
            return Usage(err, "sensitivity takes one table file");
        }
    }
    if (tableFile.empty())
        return Usage(err, "sensitivity needs a table file");
    TTable table;
    TSensitivityInput input;
    std::string error;
    if (!ReadTableStudy(tableFile, table, input, error)) {
        err << error << '\n';
        return BatchInputError;
    }
    if (haveResult) {
        const auto it = std::find(input.ResultNames.begin(), input.ResultNames.end(), result);
        if (it == input.ResultNames.end()) {
            err << "The table has no result \"" << result << "\".\n";
            return BatchInputError;
        }
        const auto q = static_cast<std::size_t>(it - input.ResultNames.begin());
        // Narrowing keeps only column q of every row of Y. With results P and T, --result T gives
        // q = 1 and each row becomes just its T value, so the analysis covers that result alone.
        input.ResultNames = {result};
        for (auto& y : input.Y)
            y = {y[q]};
    }
    if (input.ResultNames.empty()) {
        err << "The results file of " << tableFile << " has no result columns.\n";
        return BatchInputError;
    }
    const auto analyses = AnalyseSensitivity(input);
    // The report is printed and the CSV written before problems are looked at, so a result without
    // indices still appears in both. Only the first result with a problem is named on err, and the
    // exit is then 1.
    out << SensitivityReport(analyses);
    if (!csvFile.empty() && !WriteSensitivityCsv(csvFile, analyses, error)) {
        err << error << '\n';
        return BatchInputError;
    }
    for (const TResultSensitivity& a : analyses)
        if (!a.Problem.empty()) {
            err << a.Result << ": " << a.Problem << '\n';
            return BatchInputError;
        }
    return BatchSuccess;
}

} // namespace bramoli
