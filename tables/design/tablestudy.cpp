/*
 * Turns a drawn plan into a new table, and a table's results file into the input of the
 * sensitivity analysis. NewTableFromPlan draws the plan up to the table's run limit, builds an
 * empty table from the plan's variable names and fills it with the plan. ReadTableStudy reads the
 * table file, then the plan file when one exists, then the results CSV, and passes them to
 * StudyInputFromResults. That function checks the CSV's columns and rows against the table before
 * it turns each row into one run of X and Y. The table and input outputs are assigned only when
 * every step succeeds.
 */
#include "tablestudy.h"

#include "paths.h"
#include "tablefile.h"

#include <filesystem>

namespace bramoli {

bool NewTableFromPlan(const std::string& deck, const TPlanSettings& settings, TTable& table,
                      TPlanRecord& record, std::string& error) {
    TPlan plan;
    if (!DrawPlan(settings, static_cast<std::size_t>(TableMaxRuns), plan, error))
        return false;
    std::vector<std::string> names;
    for (const TPlanVariable& v : settings.Variables)
        names.push_back(v.Name);
    TTable made = NewTable(deck, names, 0);
    for (TTableVariable& v : made.Variables)
        v.Digits = DesignedTableDigits;
    if (!FillTableWithPlan(made, settings, plan, TPlanPlacement::Replace, record, error))
        return false;
    // made is built locally, so a failed draw or fill leaves the caller's table as it was.
    table = std::move(made);
    return true;
}

bool StudyInputFromResults(const TTable& table, const TResultsCsv& csv, const std::string& fileName,
                           const std::optional<TPlanRecord>& plan, TSensitivityInput& input,
                           std::string& error) {
    const std::size_t k = table.Variables.size();
    auto fail = [&](const std::string& why) {
        error = "The results file " + fileName + " does not belong to the table as it is: " + why + ".";
        return false;
    };
    // The header must hold run plus the k variables; every column after them is a result. With k =
    // 2 and header run,a,b,flow,p the results are flow and p.
    if (csv.Header.size() < 1 + k || csv.Header[0] != "run")
        return fail("its columns are not the run and the table's variables");
    for (std::size_t i = 0; i < k; ++i)
        if (csv.Header[1 + i] != table.Variables[i].Name)
            return fail("column " + std::to_string(i + 2) + " is not " + table.Variables[i].Name);
    if (csv.Rows.size() != static_cast<std::size_t>(table.RunCount))
        return fail("it has " + std::to_string(csv.Rows.size()) + " runs, the table " +
                    std::to_string(table.RunCount));
    TSensitivityInput in;
    for (const TTableVariable& v : table.Variables)
        in.VariableNames.push_back(v.Name);
    in.ResultNames.assign(csv.Header.begin() + static_cast<std::ptrdiff_t>(1 + k), csv.Header.end());
    for (std::size_t r = 0; r < csv.Rows.size(); ++r) {
        const auto& row = csv.Rows[r];
        // Row r must carry run number r + 1. The message adds 2 because the header is the file's
        // first line.
        if (!row[0] || *row[0] != static_cast<double>(r + 1))
            return fail("row " + std::to_string(r + 2) + " is not run " + std::to_string(r + 1));
        // A run with a missing variable still gets an X row, with 0 in place of the gap, so X and
        // Y stay aligned with run numbers. All its results become missing, so the analysis leaves
        // the run out.
        std::vector<double> x(k);
        bool defined = true;
        for (std::size_t i = 0; i < k; ++i) {
            defined = defined && row[1 + i].has_value();
            x[i] = row[1 + i].value_or(0);
        }
        std::vector<std::optional<double>> y(row.begin() + static_cast<std::ptrdiff_t>(1 + k), row.end());
        if (!defined)
            y.assign(y.size(), std::nullopt);
        in.X.push_back(std::move(x));
        in.Y.push_back(std::move(y));
    }
    in.Plan = plan;
    // Ties the bootstrap seed to the plan's seed; without a plan, the default seed of
    // TSensitivityInput stays.
    if (plan)
        in.BootstrapSeed = plan->Settings.Seed;
    input = std::move(in);
    return true;
}

bool ReadTableStudy(const std::string& tableFile, TTable& table, TSensitivityInput& input,
                    std::string& error) {
    TTable read;
    const TableFileStatus status = ReadTableFile(tableFile, read);
    if (!status.Ok()) {
        error = status.Message;
        return false;
    }
    TPlanRecord record;
    bool found = false;
    // A missing plan file is not an error: found only reports whether one was read.
    if (!ReadPlanFile(PlanFileName(tableFile), record, found, error))
        return false;
    const std::string csvName = ResolveCase(ResultsCsvFileName(tableFile));
    std::error_code ec;
    // Checked apart from the read so the message can tell how to produce results. Passing ec keeps
    // exists from throwing, and an error counts as no file.
    if (!std::filesystem::exists(csvName, ec)) {
        error = "There is no results file " + csvName +
                ": choose the table's result quantities and run it (or collect its results) first.";
        return false;
    }
    TResultsCsv csv;
    if (!ReadResultsCsv(csvName, csv, error))
        return false;
    if (!StudyInputFromResults(read, csv, csvName, found ? std::optional(record) : std::nullopt, input,
                               error))
        return false;
    table = std::move(read);
    return true;
}

} // namespace bramoli
