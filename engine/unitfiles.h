// The files behind the ASSIGN units of a run: input files read by DATA are found (with the letter
// case fallback), read and bound to their lookups; PRINT files get their paths. A missing or
// unreadable input file and a PRINT file that would overwrite the deck, an input file or another
// output of the run are errors of the ASSIGN line.
#pragma once

#include "datatable.h"
#include "deckmodel.h"
#include "diagnostics.h"
#include "program.h"

#include <memory>
#include <string>
#include <vector>

namespace zephor {

class UnitFiles {
public:
    struct Input {
        long long unit = 0;
        int line = 0;     // of the ASSIGN
        std::string path; // as found
        std::unique_ptr<DataTable> table;
    };
    struct Output {
        long long unit = 0;
        int line = 0; // of the ASSIGN
        std::string path;
        const PrintFile* print = nullptr;
    };

    /// Resolves the units of the program against the deck's ASSIGN lines. reserved holds the other
    /// files the run writes (listing, log, plot file), which no PRINT file may be.
    void Bind(const DeckModel& model, Program& program, const std::string& deck,
              const std::vector<std::string>& reserved, Diagnostics& diagnostics);

    const std::vector<Input>& Inputs() const { return inputs_; }
    const std::vector<Output>& Outputs() const { return outputs_; }

private:
    std::vector<Input> inputs_;
    std::vector<Output> outputs_;
};

} // namespace zephor
