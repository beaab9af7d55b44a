// What the deck reader takes from a deck: statements, assignments, PRINT requests, the simulation
// line. Line numbers are 1-based deck lines.
#pragma once

#include "exprnode.h"

#include <memory>
#include <string>
#include <vector>

namespace zephor {

struct Statement {
    int line = 0;
    bool constant = false; // from a CONSTANTS block, else from an EQUATIONS block
    std::string name;      // upper-cased
    std::unique_ptr<ExprNode> expr;
};

struct Assignment {
    int line = 0;
    std::string fileName; // as written, surrounding quotes removed
    long long unit = 0;
};

struct PrintRequest {
    int line = 0;
    long long unit = 0;
    std::vector<std::string> names; // upper-cased
};

struct SimulationLine {
    int line = 0;
    std::unique_ptr<ExprNode> start, stop, step;
};

struct DeckModel {
    std::vector<Statement> statements; // in deck order
    std::vector<Assignment> assignments;
    std::vector<PrintRequest> prints;
    std::unique_ptr<SimulationLine> simulation; // null without a SIMULATION line
    int endLine = 0;                            // 0 without an END line
    int ignoredLines = 0;                       // lines of other engines, listed and ignored
};

} // namespace zephor
