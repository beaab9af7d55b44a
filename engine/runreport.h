// What one run did, gathered for the listing and the log.
#pragma once

#include "decktext.h"
#include "diagnostics.h"
#include "program.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zephor {

struct FileNote {
    std::string kind; // "Plot file", "PRINT file", "Input file"
    std::string path;
    std::string detail; // "unit 6, 4 columns, 673 rows"
};

struct RunReport {
    std::string deckPath;
    const DeckText* deck = nullptr; // null when the deck could not be read
    const Diagnostics* diagnostics = nullptr;
    const Program* program = nullptr; // null when the deck could not be read
    bool simulated = false;           // the loop ran
    std::size_t stepsDone = 0;
    std::vector<double> lastValues; // by slot, after the last complete step
    std::vector<FileNote> inputs;
    std::vector<FileNote> outputs; // column files written
};

} // namespace zephor
