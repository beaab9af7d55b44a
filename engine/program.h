// A deck compiled for the simulation loop: the value slots, the code of every equation and integral,
// the input-file lookups, the PRINT files and the simulated time.
#pragma once

#include "datalookups.h"
#include "evaluator.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zephor {

struct Symbol {
    std::string name;
    int line = 0;
    bool constant = false;
};

/// A run of code: an equation (slot: the value it sets) or the argument of an INTEGRAL (slot: the
/// equation that holds it).
struct CodePiece {
    std::uint32_t begin = 0;
    std::uint32_t count = 0;
    int line = 0;
    int slot = 0;
};

struct PrintFile {
    long long unit = 0;
    int line = 0;                   // the first PRINT line of the unit
    std::vector<int> slots;         // columns after TIME
    std::vector<std::string> names; // their names
};

struct Program {
    static constexpr int kTimeSlot = 0;

    std::vector<Symbol> symbols; // by slot; slot 0 is TIME, then constants and equations in deck order
    std::vector<double> values;  // start values by slot; constants hold their values
    std::vector<Instruction> code;
    std::vector<CodePiece> equations; // in deck order
    std::vector<CodePiece> integrals; // by integral index
    DataLookups lookups;
    std::vector<PrintFile> prints; // one per unit, in the order of their first PRINT line
    std::size_t stackSize = 1;

    bool hasSimulation = false;
    double start = 0;
    double stop = 0;
    double step = 1;
    std::size_t steps = 1; // rows written: TIME = start + k * step for k = 0 .. steps - 1

    /// TIME of step k; the last step lands exactly on stop when it is within rounding of it.
    double TimeAt(std::size_t k) const {
        if (k + 1 == steps && steps > 1) {
            const double t = start + static_cast<double>(k) * step;
            const double diff = t > stop ? t - stop : stop - t;
            return diff <= step * 1e-6 ? stop : t;
        }
        return start + static_cast<double>(k) * step;
    }
};

} // namespace zephor
