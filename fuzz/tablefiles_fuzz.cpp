// libFuzzer: arbitrary bytes as the files a table's results and a cluster job's outcomes are read from:
// a deck (its PRINT and ASSIGN lines), an engine output file read for results, and a run's exit-code
// file. Nothing may crash, hang or leak, and what is read must agree with itself.
#include "clusterjob.h"
#include "fuzzworkdir.h"
#include "tableresults.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

const std::string& Dir() {
    return fuzzsupport::WorkDir("bramoli-tablefiles-fuzz-");
}

void DeckOutputs(std::string_view bytes) {
    const std::string deck = fuzzsupport::PutFile(Dir(), "F.DCK", bytes);
    bramoli::TDeckOutputs outputs;
    std::string error;
    if (!bramoli::ReadDeckOutputs(deck, outputs, error)) {
        if (error.find("F.DCK") == std::string::npos)
            __builtin_trap();
        return;
    }
    // Every file a PRINT line writes to is one of the assigned files.
    for (const std::string& file : outputs.PrintFiles()) {
        bool assigned = false;
        for (const auto& [unit, name] : outputs.Units)
            assigned = assigned || name == file;
        if (!assigned)
            __builtin_trap();
        (void)outputs.PrintNamesOf(file);
        (void)bramoli::RunOutputPath(file, deck, 7);
    }
    (void)outputs.PrintNames();
}

void ResultFile(std::string_view bytes) {
    const std::string path = fuzzsupport::PutFile(Dir(), "F.OUT", bytes);
    bramoli::TColumnTable table;
    std::string reason;
    if (!bramoli::ReadResultFile(path, table, reason)) {
        if (reason.empty())
            __builtin_trap();
        return;
    }
    if (table.RowCount < 1 || table.Values.size() != static_cast<std::size_t>(table.ColumnCount))
        __builtin_trap();
    for (const auto& column : table.Values)
        if (column.size() != static_cast<std::size_t>(table.RowCount))
            __builtin_trap();
    for (int c = 0; c < table.ColumnCount; ++c)
        if (bramoli::ResultColumnIndex(table, table.Names[static_cast<std::size_t>(c)]) < 0)
            __builtin_trap();
}

void ExitCode(std::string_view bytes) {
    fuzzsupport::PutFile(Dir(), "run-3.exit", bytes);
    const std::vector<bramoli::TClusterRun> runs = {{1, 3, "F3.DCK"}, {2, 4, "F4.DCK"}};
    const auto outcomes = bramoli::ReadClusterOutcomes(Dir(), runs);
    if (outcomes.size() != runs.size() || outcomes[1].Outcome != bramoli::TClusterRunOutcome::NotRun)
        __builtin_trap();
    const auto& o = outcomes[0];
    // Done exactly when the file says 0; a failed run never shows 0.
    if (o.Outcome == bramoli::TClusterRunOutcome::Done
            ? o.ExitCode != 0
            : o.Outcome != bramoli::TClusterRunOutcome::Failed || o.ExitCode == 0)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DeckOutputs(bytes);
    ResultFile(bytes);
    ExitCode(bytes);
    return 0;
}
