/*
 * Resolves every ASSIGN unit the compiled program uses to a file and records the result in inputs_
 * and outputs_. For input files it takes the widest column each unit's lookups read, then finds,
 * reads and parses one table per unit within one shared value budget, and points the lookups at
 * the tables. Each PRINT file is then checked against the deck, the reserved files, the input
 * files and the outputs accepted before it. Every failure is reported on the ASSIGN line and that
 * unit is skipped. Bind only appends to inputs_ and outputs_.
 */
#include "unitfiles.h"

#include "compiler.h"
#include "enginepaths.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace zephor {

void UnitFiles::Bind(const DeckModel& model, Program& program, const std::string& deck,
                     const std::vector<std::string>& reserved, Diagnostics& diag) {
    // emplace keeps the first ASSIGN of a unit, so a later ASSIGN of the same unit is ignored
    // here.
    std::unordered_map<long long, const Assignment*> assigned;
    for (const Assignment& a : model.assignments)
        assigned.emplace(a.unit, &a);

    // Input files: one table per unit, holding every column its lookups read.
    std::unordered_map<long long, int> columns;
    // The units in the order of their first lookup, so files are read and the budget is spent in
    // deck order rather than in the hash map's order.
    std::vector<long long> order;
    for (const DataLookups::Lookup& l : program.lookups.Items()) {
        // Each unit ends with the highest column any of its lookups reads: lookups of unit 10 on
        // columns 2 and 5 leave 5.
        auto [it, added] = columns.emplace(l.unit, l.column);
        if (added)
            order.push_back(l.unit);
        else if (l.column > it->second)
            it->second = l.column;
    }
    // Beyond the compiler's limits (reported there) nothing is opened: each file costs file-system work.
    if (order.size() > Compiler::kMaxFiles || program.prints.size() > Compiler::kMaxFiles)
        return;
    std::unordered_map<long long, const DataTable*> tables;
    // One budget serves all tables, and each parsed table subtracts its value count. A later file
    // therefore gets only what earlier files left.
    std::size_t budget = DataTable::kMaxValues;
    for (long long unit : order) {
        const auto a = assigned.find(unit);
        if (a == assigned.end())
            continue; // reported by the compiler
        const Assignment& as = *a->second;
        const std::string wanted = AssignedPath(as.fileName, deck);
        const std::string found = FindFileIgnoringCase(wanted);
        if (found.empty()) {
            diag.Error(as.line, "input file " + as.fileName + " of unit " + std::to_string(unit) +
                                    " not found (looked for " + wanted + ")");
            continue;
        }
        std::string content;
        std::string error;
        // The table lives on the heap, so the raw pointer stored in tables still points to it
        // after the unique_ptr is moved into inputs_.
        auto table = std::make_unique<DataTable>();
        if (!ReadFileLimited(found, DataTable::kMaxBytes, &content, &error)) {
            diag.Error(as.line, "input file " + found + " " + error);
            continue;
        }
        if (!table->Parse(content, columns[unit], &error, budget)) {
            diag.Error(as.line, "input file " + found + ", " + error);
            continue;
        }
        budget -= table->ValueCount();
        tables.emplace(unit, table.get());
        inputs_.push_back({unit, as.line, found, std::move(table)});
    }
    // Lookups of a unit whose file was missing or failed keep their table pointer unchanged.
    for (DataLookups::Lookup& l : program.lookups.Items())
        if (const auto t = tables.find(l.unit); t != tables.end())
            l.table = t->second;

    // PRINT files.
    for (const PrintFile& p : program.prints) {
        const auto a = assigned.find(p.unit);
        if (a == assigned.end())
            continue; // reported by the compiler
        const Assignment& as = *a->second;
        const std::string path = AssignedPath(as.fileName, deck);
        std::string clash;
        // The first clash found is the one reported, checked in order: the deck, then the reserved
        // files, then the inputs, then earlier outputs.
        if (SameFile(path, deck))
            clash = "the deck itself";
        for (const std::string& r : reserved)
            if (clash.empty() && SameFile(path, r))
                clash = "also written as " + r;
        for (const Input& in : inputs_)
            if (clash.empty() && SameFile(path, in.path))
                clash = "the input file of unit " + std::to_string(in.unit);
        // Only outputs accepted so far are compared, so of two PRINT units with the same path the
        // later one is the error.
        for (const Output& out : outputs_)
            if (clash.empty() && SameFile(path, out.path))
                clash = "the PRINT file of unit " + std::to_string(out.unit) + " too";
        if (!clash.empty()) {
            diag.Error(as.line,
                       "the PRINT file " + path + " of unit " + std::to_string(p.unit) + " is " + clash);
            continue;
        }
        // The Output keeps a pointer into program.prints, which stays valid only while that vector
        // is not resized.
        outputs_.push_back({p.unit, as.line, path, &p});
    }
}

} // namespace zephor
